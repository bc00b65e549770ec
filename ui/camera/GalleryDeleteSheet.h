#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointView.h"

#include <functional>

// The question before a delete: an action sheet over its parent with a
// destructive "Delete" and a "Cancel". A tap on either closes it and
// answers once; the sheet then deletes itself.
class GalleryDeleteSheet : public PointView {
public:
    using Answer = std::function<void(bool deleteConfirmed)>;

    GalleryDeleteSheet(PointView* over, Answer onAnswer);

    PointButton* deleteButton() const { return deleteButton_; }
    PointButton* cancelButton() const { return cancelButton_; }

private:
    void answer(bool deleteConfirmed);

    Answer answer_;
    PointButton* deleteButton_;
    PointButton* cancelButton_;
};
