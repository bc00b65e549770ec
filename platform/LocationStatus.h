#pragma once

#include <string>

namespace platform {

// Where the process's readings come from and how that source is doing, for
// the screens to show at a glance.
struct LocationStatus {
    enum class State {
        Searching,  // no fix yet
        Fix,        // fixes arriving
        Lost,       // the source or its fix went away
    };
    std::string source = "none";  // "demo", "gpsd HOST:PORT" or "none"
    State state = State::Searching;
    // The readings are made up by a built-in stand-in and must say so.
    bool standIn = false;

    bool operator==(const LocationStatus&) const = default;
};

}  // namespace platform
