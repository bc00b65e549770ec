/*
 * Turns listener callbacks into text lines that a test can compare as one list. Lines go to the
 * listener's own list or, to show the order between several listeners, to one that they share; a
 * name, if given, stands in front of each line. The last record pointers are kept too, so that a
 * test can check which object was handed over.
 */
#pragma once

#include "core/CompassInfo.h"
#include "core/LocationInfo.h"
#include "core/LocationListener.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes every callback as one short line, so that a test compares what a
// listener saw, in order, with one list.
class RecordingListener : public LocationListener {
public:
    explicit RecordingListener(std::vector<std::string>* sink = nullptr, std::string name = {})
        : sink_(sink ? sink : &own_), name_(name.empty() ? "" : name + " ")
    {
    }

    void updateAccuracyInfoReceived(double accuracy) override { add(format("acc %.9g", accuracy)); }
    void updatedLocationInfoReceived(LocationInfo* info) override
    {
        lastLocation = info;
        add(format("loc %.9g %.9g spd %.9g alt %.9g crs %.9g acc %.9g", info->latitude(), info->longitude(),
                   info->speed(), info->altitude(), info->course(), info->horizontalAccuracy()));
    }
    void updatedLocationInfoFailed() override { add("failed"); }
    void updatedCompassInfoReceived(CompassInfo* info) override
    {
        lastCompass = info;
        add(format("compass %.9g %.9g %.9g", info->magneticHeading(), info->trueHeading(),
                   info->magneticFieldStength()));
    }

    void updatedCompassInfoLost() override { add("compass lost"); }

    const std::vector<std::string>& events() const { return *sink_; }
    // On a shared list this drops the lines of the other listeners too.
    void clear() { sink_->clear(); }

    LocationInfo* lastLocation = nullptr;
    CompassInfo* lastCompass = nullptr;

private:
    template <typename... Args>
    static std::string format(const char* pattern, Args... args)
    {
        // Holds 255 characters; snprintf cuts a longer line there and does not overrun. The %.9g
        // in the patterns writes 5 as "5" and 50.01 as "50.01".
        char line[256];
        std::snprintf(line, sizeof line, pattern, args...);
        return line;
    }
    void add(const std::string& line) { sink_->push_back(name_ + line); }

    // Points at own_ or at a list that the test owns, which must outlive the use of this listener.
    std::vector<std::string>* sink_;
    std::vector<std::string> own_;
    std::string name_;
};
