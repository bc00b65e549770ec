/*
 * Checks which map names are shown when they compete for room. Each row's names become candidates
 * in place, which runs placeLabels on one fixed view and repeat distance and hands back the
 * indices of the names shown. Importance, overlap, nearness of an equal text and visibility decide
 * the outcome.
 */
#include "ui/logic/LabelPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Name {
    int importance;
    std::string text;
    std::vector<QRectF> boxes;
    // Moves the boxes from where they were laid out to where they stand in the view.
    QPointF offset = {};
};

const QRectF kView(0, 0, 400, 300);
constexpr double kRepeat = 100;

std::vector<std::size_t> place(const std::vector<Name>& names)
{
    std::vector<LabelCandidate> candidates;
    // The centre of the first box gives the name's position, so boxes must not be empty: front()
    // on an empty vector is undefined.
    for (const Name& name : names)
        candidates.push_back({name.importance, name.text, name.boxes.front().center(), name.boxes, name.offset});
    return placeLabels(candidates, kView, kRepeat);
}

TEST(LabelPlacement, TheMoreImportantWinsWhereNamesOverlap)
{
    struct Case {
        std::string what;
        std::vector<Name> names;
        std::vector<std::size_t> shown;
    };
    // B, at 40 to 90, loses to A and so does not block C, which starts at 80. Inn fits because the
    // letters' boxes are tested singly, not the rectangle round them. Col's offset brings it from
    // x 210 to 15, onto Ridge.
    const Case cases[] = {
        {"overlapping, the more important second",
         {{1, "Lane", {{10, 10, 60, 12}}}, {5, "Town", {{40, 14, 60, 16}}}},
         {1}},
        {"overlapping, equal: the upper one", {{3, "Low", {{10, 20, 60, 12}}}, {3, "High", {{40, 14, 60, 12}}}}, {1}},
        {"touching edges", {{1, "West", {{10, 10, 50, 12}}}, {1, "East", {{60, 10, 50, 12}}}}, {0, 1}},
        {"a name kept out frees no room for the next",
         {{9, "A", {{0, 0, 50, 20}}}, {5, "B", {{40, 0, 50, 20}}}, {1, "C", {{80, 0, 50, 20}}}},
         {0, 2}},
        {"in the corner a road's letters leave free",
         {{5, "Mill Lane", {{0, 0, 10, 10}, {10, 10, 10, 10}, {20, 20, 10, 10}}}, {1, "Inn", {{16, 0, 14, 8}}}},
         {0, 1}},
        {"laid out elsewhere, shifted onto another",
         {{5, "Ridge", {{10, 10, 40, 10}}}, {1, "Col", {{210, 10, 40, 10}}, {-195, 2}}},
         {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place(c.names), c.shown) << c.what;
}

TEST(LabelPlacement, TheSameNameNearByIsShownOnce)
{
    struct Case {
        std::string what;
        std::vector<Name> names;
        std::vector<std::size_t> shown;
    };
    // What counts is the distance between centres, against a limit of 100: (130, 55) and (210, 65)
    // are about 81 apart, (130, 55) and (240, 55) are 110.
    const Case cases[] = {
        {"a road's name from two tiles",
         {{2, "Mill Lane", {{100, 50, 60, 10}}}, {2, "Mill Lane", {{180, 60, 60, 10}}}},
         {0}},
        {"far enough apart to repeat",
         {{2, "Mill Lane", {{100, 50, 60, 10}}}, {2, "Mill Lane", {{210, 50, 60, 10}}}},
         {0, 1}},
        {"two names at the same distance",
         {{2, "Mill Lane", {{100, 50, 60, 10}}}, {2, "Brook Lane", {{180, 60, 60, 10}}}},
         {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place(c.names), c.shown) << c.what;
}

TEST(LabelPlacement, OnlyWhatTheUserSeesCounts)
{
    struct Case {
        std::string what;
        std::vector<Name> names;
        std::vector<std::size_t> shown;
    };
    // The unseen Hill's centre is 95 from the visible one's, near enough to block it if it
    // counted.
    const Case cases[] = {
        {"wholly beyond the view", {{1, "Far", {{-80, 10, 60, 10}}}, {1, "Below", {{10, 300, 60, 10}}}}, {}},
        {"partly in the view", {{1, "Edge", {{-30, 10, 60, 10}}}}, {0}},
        {"overlapping only beyond the view",
         {{5, "Hill", {{-60, 10, 50, 10}, {0, 40, 30, 10}}}, {1, "Dale", {{-70, 12, 50, 10}, {100, 40, 30, 10}}}},
         {0, 1}},
        {"a repeat beyond the view blocks none",
         {{5, "Hill", {{-90, 10, 60, 10}}}, {1, "Hill", {{5, 10, 60, 10}}}},
         {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place(c.names), c.shown) << c.what;
}

}  // namespace
