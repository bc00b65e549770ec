#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What a track, a route and a waypoint hold, as stored and as exchanged in
// GPX files. Positions are WGS84 degrees; lengths are metres.
struct TrackPoint {
    std::optional<std::chrono::system_clock::time_point> time;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;
    std::optional<double> accuracy;  // horizontal, metres
    std::optional<double> speed;     // metres per second
    std::optional<double> course;    // degrees clockwise from true north
    friend bool operator==(const TrackPoint&, const TrackPoint&) = default;
};

struct Waypoint {
    std::string name;
    std::string note;
    TrackPoint point;
    friend bool operator==(const Waypoint&, const Waypoint&) = default;
};

// A track is what was walked, split where recording paused; a route is a
// way planned through points.
struct Track {
    std::string name;
    std::vector<std::vector<TrackPoint>> segments;
    friend bool operator==(const Track&, const Track&) = default;
};

struct Route {
    std::string name;
    std::vector<TrackPoint> points;
    friend bool operator==(const Route&, const Route&) = default;
};

// The content of one GPX file.
struct GpxData {
    std::vector<Waypoint> waypoints;
    std::vector<Route> routes;
    std::vector<Track> tracks;
    friend bool operator==(const GpxData&, const GpxData&) = default;
};
