/*
 * A spin is one linear run of the Animator covering all repeats, whose progress is turned into an
 * angle that painting applies about the button's centre. animations_ records what is running under
 * each key, while all keys write the same rotation_.
 */
#include "ui/main/SpinningButton.h"

#include "ui/main/RotationPainter.h"

#include <chrono>
#include <cmath>

void SpinningButton::addAnimation(const SpinAnimation& animation, const std::string& key)
{
    animations_[key] = animation;
    // A count of zero or less plays once. With toValue 3, duration 0.5 and 4 repeats, the run
    // takes 2 seconds; a quarter through, one cycle is done and the angle is 3. Not cumulative,
    // the angle starts again from 0 at each whole cycle.
    const double repeats = animation.repeatCount > 0 ? animation.repeatCount : 1;
    const auto total =
        std::chrono::duration_cast<Animator::Duration>(std::chrono::duration<double>(animation.duration * repeats));
    animator_.animate(key, total, Animator::Curve::Linear, [this, key, animation, repeats](double progress) {
        const double cycles = progress * repeats;
        const double within = animation.cumulative ? cycles : cycles - std::floor(cycles);
        setRotation(animation.toValue * within);
        // A finished spin removes its own entry and stands the button upright, so animationForKey
        // no longer finds it.
        if (progress >= 1) {
            animations_.erase(key);
            setRotation(0);
        }
    });
}

std::optional<SpinAnimation> SpinningButton::animationForKey(const std::string& key) const
{
    auto found = animations_.find(key);
    if (found == animations_.end())
        return std::nullopt;
    return found->second;
}

void SpinningButton::removeAllAnimations()
{
    // Cancelled first, so that no running animation turns the button again after the reset.
    animator_.cancelAll();
    animations_.clear();
    setRotation(0);
}

void SpinningButton::setRotation(double radians)
{
    rotation_ = radians;
    redraw();
}

void SpinningButton::paintInPoints(QPainter& painter)
{
    // The turn has to be on the painter before the base class draws the button.
    RotationPainter::turn(painter, bounds().center(), rotation_);
    PointButton::paintInPoints(painter);
}
