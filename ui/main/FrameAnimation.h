#pragma once

#include "ui/kit/PointView.h"
#include "ui/logic/Animator.h"

#include <string>

// Moves `view` to the frame `to` under the animation `key`, from where it
// stands now, easing in and out. A view at rest where it should be gets no
// frames.
void animateFrame(Animator& animator, PointView* view, const std::string& key, PointRect to,
                  Animator::Duration duration);
