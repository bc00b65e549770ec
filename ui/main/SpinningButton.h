#pragma once

#include "ui/kit/PointButton.h"
#include "ui/main/Animator.h"
#include "ui/main/SpinAnimation.h"

#include <map>
#include <optional>
#include <string>

// A button whose image can spin: layer animations under a key, removed all
// at once, after which the button stands as before.
class SpinningButton : public PointButton {
public:
    explicit SpinningButton(QWidget* parent = nullptr) : PointButton(parent) {}

    void addAnimation(const SpinAnimation& animation, const std::string& key);
    std::optional<SpinAnimation> animationForKey(const std::string& key) const;
    void removeAllAnimations();

    double rotation() const { return rotation_; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    void setRotation(double radians);

    std::map<std::string, SpinAnimation> animations_;
    Animator animator_;
    double rotation_ = 0;
};
