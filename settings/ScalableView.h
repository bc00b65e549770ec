#pragma once

#include "settings/PointRect.h"
#include "settings/ViewFont.h"

#include <functional>

// The part of a view tree that screen adaptation needs, so the settings
// logic stays free of any widget toolkit.
class ScalableView {
public:
    enum class Kind {
        Label,      // the label class or any subclass of it
        Button,     // the button class or any subclass of it
        PlainView,  // exactly the plain view class, not a subclass
        Other,
    };

    virtual ~ScalableView() = default;

    virtual Kind kind() const = 0;
    // The direct subviews, in the view's subview order.
    virtual void forEachSubview(const std::function<void(ScalableView&)>& visit) = 0;
    virtual PointRect frame() const = 0;
    virtual void setFrame(const PointRect& frame) = 0;
    // A label's font, a button's title font; other views have none and
    // ignore a new one.
    virtual ViewFont viewFont() const = 0;
    virtual void setViewFont(const ViewFont& font) = 0;
};
