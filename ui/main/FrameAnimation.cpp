/*
 * Animates a view's frame by blending position and size in a straight line from its frame at the
 * call.
 */
#include "ui/main/FrameAnimation.h"

void animateFrame(Animator& animator, PointView* view, const std::string& key, PointRect to,
                  Animator::Duration duration)
{
    const PointRect from = view->frame();
    // A running animation is replaced even if the view is at `to`, or it would carry the view past
    // it.
    if (from == to && !animator.isRunning(key))
        return;
    animator.animate(key, duration, Animator::Curve::EaseInOut, [=](double p) {
        if (p >= 1) {
            view->setFrame(to);
            return;
        }
        view->setFrame({from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p,
                        from.width + (to.width - from.width) * p, from.height + (to.height - from.height) * p});
    });
}
