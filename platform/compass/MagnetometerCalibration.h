#pragma once

#include "platform/DefaultsStore.h"
#include "platform/compass/Vector3.h"

#include <array>
#include <memory>
#include <optional>

namespace platform {

// Hard-iron offsets and a soft-iron scale per axis for one magnetometer,
// learnt from its samples while the device turns: the newest sample of each
// of 24 directions round the current centre (the side of the dominant axis
// and the signs of the other two; before the first fit, the middle of the
// range seen) is kept, and an axis-aligned ellipsoid is
// fitted through them. A fit counts once the samples cover enough
// directions: every side of every axis and at least kEnoughDirections in
// all. Corrected samples lie on a sphere of the ellipsoid's mean radius.
//
// The correction is kept in a defaults store, under keys of its own, so a
// later launch starts from it.
class MagnetometerCalibration {
public:
    static constexpr int kDirections = 24;
    static constexpr int kEnoughDirections = 14;

    struct Correction {
        Vector3 offset;          // the sensor's reading of no field, µT
        Vector3 scale{1, 1, 1};  // per axis, after the offset
    };

    // `store` may be null: nothing is kept.
    explicit MagnetometerCalibration(std::shared_ptr<DefaultsStore> store);

    // One sample in the sensor's axes, µT.
    void add(const Vector3& sample);
    Vector3 corrected(const Vector3& sample) const { return scaled(sample - correction_.offset, correction_.scale); }

    // A fitted or restored correction is in force.
    bool isCalibrated() const { return calibrated_; }
    const Correction& correction() const { return correction_; }
    // Directions seen, 0 up to kDirections.
    int directionsSeen() const;
    bool coversEnoughDirections() const;
    // How far the corrected samples of the directions seen lie off their
    // sphere: the root mean square of their distance from its radius, as a
    // share of it. None before a fit, or with fewer than kResidualSamples.
    std::optional<double> residual() const;
    static constexpr int kResidualSamples = 6;

private:
    Vector3 centre() const;
    int directionOf(const Vector3& sample) const;
    void widenRange(const Vector3& sample);
    void refit();
    void rebin();
    void keep();

    std::shared_ptr<DefaultsStore> store_;
    Correction correction_;
    Correction kept_;
    bool calibrated_ = false;
    std::array<std::optional<Vector3>, kDirections> samples_{};
    int sinceFit_ = 0;
    // The range seen before the first fit, and the centre last sorted round.
    std::optional<Vector3> lowest_;
    std::optional<Vector3> highest_;
    Vector3 binnedRound_;
};

}  // namespace platform
