#pragma once

// One location reading, owned by its provider and overwritten in place for
// every accepted fix. A negative speed or a coordinate of exactly -1 marks a
// record that carries no usable fix.
class LocationInfo {
public:
    LocationInfo() = default;
    LocationInfo(const LocationInfo&) = delete;
    LocationInfo& operator=(const LocationInfo&) = delete;

    double latitude() const { return latitude_; }
    void setLatitude(double value) { latitude_ = value; }
    double longitude() const { return longitude_; }
    void setLongitude(double value) { longitude_ = value; }
    // Metres above sea level.
    double altitude() const { return altitude_; }
    void setAltitude(double value) { altitude_ = value; }
    // Metres per second; negative: no valid speed.
    double speed() const { return speed_; }
    void setSpeed(double value) { speed_ = value; }
    // Degrees clockwise from true north.
    double course() const { return course_; }
    void setCourse(double value) { course_ = value; }
    // Metres; negative: the position is invalid.
    double horizontalAccuracy() const { return horizontalAccuracy_; }
    void setHorizontalAccuracy(double value) { horizontalAccuracy_ = value; }
    // Metres, of the altitude, as the fix's source estimates it (see
    // platform::LocationFix).
    double verticalAccuracy() const { return verticalAccuracy_; }
    void setVerticalAccuracy(double value) { verticalAccuracy_ = value; }
    // One of the warm-up's records: its altitude, vertical accuracy and
    // course are still the last steady fix's.
    bool isWarmUp() const { return warmUp_; }
    void setWarmUp(bool value) { warmUp_ = value; }

private:
    double latitude_ = 0;
    double longitude_ = 0;
    double altitude_ = 0;
    double speed_ = 0;
    double course_ = 0;
    double horizontalAccuracy_ = 0;
    double verticalAccuracy_ = -1;
    bool warmUp_ = false;
};

// Whether `info` carries a fix the read-outs may show: a valid speed and
// neither coordinate exactly -1.
inline bool hasUsableFix(const LocationInfo& info)
{
    return info.speed() >= 0 && info.latitude() != -1 && info.longitude() != -1;
}
