#pragma once

#include "ui/kit/PointButton.h"
#include "ui/logic/Animator.h"
#include "ui/main/SpinAnimation.h"

#include <map>
#include <optional>
#include <string>

// A button whose image can spin: layer animations under a key, removed all
// at once, after which the button stands as before. They run on `loop`,
// which outlives the button.
class SpinningButton : public PointButton {
public:
    explicit SpinningButton(platform::RunLoop& loop, QWidget* parent = nullptr) : PointButton(parent), animator_(loop)
    {
    }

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
