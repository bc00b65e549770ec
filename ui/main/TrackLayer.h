#pragma once

#include "tracks/TrackRecords.h"
#include "ui/main/MapOverlay.h"
#include "ui/main/TrackDrawing.h"

#include <functional>
#include <optional>
#include <vector>

// The tracks and waypoints over both maps of the main screen: the track
// being recorded, a track chosen to be shown, the waypoints as small marks,
// and a line from the position to the place gone to. Each change calls
// `changed` (which repaints the maps), and only a change; drawing it changes
// nothing seen but a track's stand-in giving way (TrackDrawing). Main run
// loop only.
class TrackLayer : public MapOverlay {
public:
    static const TrackStyle kRecordedStyle;
    static const TrackStyle kShownStyle;

    explicit TrackLayer(std::function<void()> changed) : changed_(std::move(changed)) {}

    // The track being recorded, as the recorder has it now, after each of
    // its changes: the points it gained are added to the drawn line; another
    // track is drawn anew.
    void followRecordedTrack(const Track& track);
    const TrackDrawing& recorded() const { return recorded_; }

    // A track chosen from the list, drawn until cleared.
    void setShownTrack(const Track& track);
    void clearShownTrack();
    const TrackDrawing& shown() const { return shown_; }

    void setWaypoints(std::vector<Waypoint> waypoints);
    const std::vector<Waypoint>& waypoints() const { return waypoints_; }
    // The place gone to; none: no line.
    void setGoTo(std::optional<MapCoordinate> place);
    std::optional<MapCoordinate> goTo() const { return goTo_; }

    bool draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint,
              std::optional<MapCoordinate> user) override;

private:
    void drawWaypoints(QPainter& painter, const MercatorCamera& camera);
    void drawGoTo(QPainter& painter, const MercatorCamera& camera, MapCoordinate from);

    std::function<void()> changed_;
    TrackDrawing recorded_;
    TrackDrawing shown_;
    std::vector<Waypoint> waypoints_;
    std::optional<MapCoordinate> goTo_;
};
