#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <QString>

#include <functional>
#include <vector>

class QScrollArea;

// The screen of the stored tracks and waypoints, over the whole main
// screen: a bar with its title, an import button and a close button, and
// below it a list that scrolls, one row a place: its name,
// a line about it, and the whole row to tap. A finger that drags over the
// rows scrolls them and taps none.
class TrackListView : public PointView {
public:
    struct Row {
        QString name;
        QString detail;
        std::function<void()> tapped;
    };

    // Covers `over`.
    explicit TrackListView(PointView& over);

    void setRows(std::vector<Row> rows);
    // A row's button: its title is the row's name.
    const std::vector<PointButton*>& rowButtons() const { return rowButtons_; }
    PointButton* btnImport() const { return btnImport_; }
    PointButton* btnClose() const { return btnClose_; }
    PointLabel* lblEmpty() const { return lblEmpty_; }

protected:
    // The rows' touches: a drag scrolls.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PointButton* btnImport_;
    PointButton* btnClose_;
    PointLabel* lblEmpty_;
    QScrollArea* scroll_;
    PointView* content_ = nullptr;
    std::vector<PointButton*> rowButtons_;
    double touchStartY_ = 0;
    int scrollStart_ = 0;
    bool dragging_ = false;
};
