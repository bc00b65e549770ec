#pragma once

// One heading reading, owned by its provider and overwritten in place for
// every heading event.
class CompassInfo {
public:
    CompassInfo() = default;
    CompassInfo(const CompassInfo&) = delete;
    CompassInfo& operator=(const CompassInfo&) = delete;

    // Degrees, 0 up to 360.
    double magneticHeading() const { return magneticHeading_; }
    void setMagneticHeading(double value) { magneticHeading_ = value; }
    double trueHeading() const { return trueHeading_; }
    void setTrueHeading(double value) { trueHeading_ = value; }
    // Microteslas: the magnitude of the raw geomagnetic vector.
    double magneticFieldStength() const { return magneticFieldStength_; }
    void setMagneticFieldStength(double value) { magneticFieldStength_ = value; }

private:
    double magneticHeading_ = 0;
    double trueHeading_ = 0;
    double magneticFieldStength_ = 0;
};
