#pragma once

#include <string>
#include <utility>

namespace platform {

// Where the process's readings come from and how that source is doing, for
// the screens to show at a glance.
struct LocationStatus {
    enum class State {
        Searching,  // no fix yet
        Fix,        // fixes arriving
        Coarse,     // fixes arriving, all too coarse to be a position
        Lost,       // the source or its fix went away
    };
    // Spelt out so that the fields a status leaves out need no mention.
    LocationStatus(std::string source = "none", State state = State::Searching, bool standIn = false,
                   double accuracy = -1, std::string reason = {})
        : source(std::move(source)), state(state), standIn(standIn), accuracy(accuracy), reason(std::move(reason))
    {
    }

    std::string source;  // "demo", "gpsd HOST:PORT", "GeoClue" or "none"
    State state;
    // The readings are made up by a built-in stand-in and must say so.
    bool standIn;
    // Coarse: the latest fix's accuracy, metres.
    double accuracy;
    // Why the source has no fix, or why a stand-in stands in, in a few
    // words ("access denied"); empty where it does not say.
    std::string reason;

    bool operator==(const LocationStatus&) const = default;
};

}  // namespace platform
