/*
 * Chooses which map names to show, greedily and without ever taking one back. placeLabels() sorts
 * the candidates by comesFirst(), drops those outside the view, and tests the rest against the
 * names already shown: by distance for the same text, through BoxGrid for overlaps. A name that
 * passes is entered in both records, so it can block those after it. All tests use positions with
 * the candidate's offset added.
 */
#include "ui/logic/LabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace {

// The boxes shown, filed by the cells of a grid over the view that they
// cover, so that a box is tested against its neighbours only.
class BoxGrid {
public:
    static constexpr double kCell = 64;

    // At least one column and row, so that the clamping in cellsUnder() has a valid range even for
    // an empty view.
    explicit BoxGrid(const QRectF& view)
        : area_(view),
          columns_(std::max(1, static_cast<int>(std::ceil(view.width() / kCell)))),
          rows_(std::max(1, static_cast<int>(std::ceil(view.height() / kCell)))),
          cells_(static_cast<std::size_t>(columns_) * rows_)
    {
    }

    bool overlaps(const QRectF& box) const
    {
        const auto under = cellsUnder(box);
        if (!under)
            return false;
        // A box is filed under every cell it covers, so two boxes that overlap inside the view
        // share at least one cell, and looking through this box's own cells finds the other.
        for (int y = under->top; y <= under->bottom; ++y)
            for (int x = under->left; x <= under->right; ++x)
                for (const QRectF& shown : cell(x, y))
                    if (shown.intersects(box))
                        return true;
        return false;
    }

    void add(const QRectF& box)
    {
        const auto under = cellsUnder(box);
        if (!under)
            return;
        for (int y = under->top; y <= under->bottom; ++y)
            for (int x = under->left; x <= under->right; ++x)
                cells_[index(x, y)].push_back(box);
    }

private:
    struct Cells {
        int left, right, top, bottom;
    };

    // The cells under the part of `box` in the view; beyond it a box
    // collides with nothing the user sees.
    std::optional<Cells> cellsUnder(const QRectF& box) const
    {
        const QRectF inside = box & area_;
        if (inside.isEmpty())
            return std::nullopt;
        const auto column = [&](double x) {
            // An edge lying on the view's far side would fall one cell too far: in a view 128 wide
            // there are 2 columns, and x = 128 gives 2, clamped to 1. In a wider view, a box from
            // 50 to 130 covers columns 0 to 2.
            return std::clamp(static_cast<int>((x - area_.left()) / kCell), 0, columns_ - 1);
        };
        const auto row = [&](double y) {
            return std::clamp(static_cast<int>((y - area_.top()) / kCell), 0, rows_ - 1);
        };
        return Cells{column(inside.left()), column(inside.right()), row(inside.top()), row(inside.bottom())};
    }
    // Cells lie row by row: with 4 columns, cell (1, 2) has index 9.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * columns_ + x; }
    const std::vector<QRectF>& cell(int x, int y) const { return cells_[index(x, y)]; }

    QRectF area_;
    int columns_;
    int rows_;
    std::vector<std::vector<QRectF>> cells_;
};

// A strict order, as sorting needs: higher importance, then the upper, then the left one, then the
// text. Candidates equal in all of these keep their input order through the stable sort.
bool comesFirst(const LabelCandidate& a, const LabelCandidate& b)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const QPointF at = a.anchor + a.offset;
    const QPointF bt = b.anchor + b.offset;
    if (at.y() != bt.y())
        return at.y() < bt.y();
    if (at.x() != bt.x())
        return at.x() < bt.x();
    return a.text < b.text;
}

bool reachesInto(const LabelCandidate& candidate, const QRectF& view)
{
    return std::any_of(candidate.boxes.begin(), candidate.boxes.end(),
                       [&](const QRectF& box) { return box.translated(candidate.offset).intersects(view); });
}

}  // namespace

std::vector<std::size_t> placeLabels(std::span<const LabelCandidate> candidates, const QRectF& view,
                                     double repeatDistance)
{
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return comesFirst(candidates[a], candidates[b]); });
    BoxGrid grid(view);
    std::unordered_map<std::string_view, std::vector<QPointF>> shownAt;
    std::vector<std::size_t> shown;
    for (const std::size_t index : order) {
        const LabelCandidate& candidate = candidates[index];
        if (!reachesInto(candidate, view))
            continue;
        const QPointF at = candidate.anchor + candidate.offset;
        // The key is a view of the candidate's text, which must stay alive during the call. The
        // entry may be made for a name that is then rejected; its empty list blocks nothing.
        std::vector<QPointF>& same = shownAt[candidate.text];
        const bool repeat = std::any_of(same.begin(), same.end(), [&](QPointF other) {
            return std::hypot(other.x() - at.x(), other.y() - at.y()) < repeatDistance;
        });
        if (repeat || std::any_of(candidate.boxes.begin(), candidate.boxes.end(),
                                  [&](const QRectF& box) { return grid.overlaps(box.translated(candidate.offset)); }))
            continue;
        // Added only after all the boxes have passed, so a name's own boxes may overlap one
        // another and a rejected name leaves nothing in the grid.
        for (const QRectF& box : candidate.boxes)
            grid.add(box.translated(candidate.offset));
        same.push_back(at);
        shown.push_back(index);
    }
    return shown;
}
