/*
 * Checks how AppManager fits layouts drawn for a width of 320 points to other screens, by
 * multiplying frames and font sizes by the screen's width over 320. Turning points into widget
 * pixels is a separate step that uses the screen's pixel scale. A test sets the screen first and
 * then builds views under the fixture's root, since both steps depend on the screen in force. The
 * two kinds of scaling differ in reach: frames change one level deep, fonts also inside nested
 * plain views.
 */
#include "settings/AppManager.h"
#include "tests/ui/ScreenScope.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointImageView.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/ScalableWidget.h"

#include <gtest/gtest.h>

#include <QScrollArea>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A view of its own kind, as the screens have (a compass card, a strip).
class CustomView : public PointView {
public:
    using PointView::PointView;
};

// Font scaling must still treat a subclass of a label as a label, whereas it does not look inside
// a subclass of PointView.
class ValueLabel : public PointLabel {
public:
    using PointLabel::PointLabel;
};

void expectFrame(const PointRect& actual, const PointRect& expected)
{
    // Allows for the last bits of rounding, so a product such as 10.5 * 2.4 matches 25.2.
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
    EXPECT_DOUBLE_EQ(actual.width, expected.width);
    EXPECT_DOUBLE_EQ(actual.height, expected.height);
}

// The parent owns the label, so no test deletes it.
PointLabel* labelIn(QWidget* parent, double size)
{
    auto* label = new PointLabel(parent);
    label->setViewFont({"ArialMT", size});
    return label;
}

class ScreenAdaptationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the Xs in place, so it needs a string it may change.
        // If it fails, the ASSERT in SetUp keeps the test body from running.
        std::string pattern = (fs::temp_directory_path() / "adaptation-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        manager_ =
            std::make_unique<AppManager>([file = root_ / "store.json"] { return platform::DefaultsStore::open(file); });
    }
    void TearDown() override
    {
        screen_.reset();
        // The manager goes before the directory that holds its store file.
        manager_.reset();
        fs::remove_all(root_);
    }
    void useScreen(platform::Screen screen)
    {
        // The old scope ends before the next one starts, so two are never in force together.
        screen_.reset();
        screen_.emplace(screen);
    }
    void screenWidth(double points) { useScreen({points, 667, 2}); }

    fs::path root_;
    std::unique_ptr<AppManager> manager_;
    std::optional<ScreenScope> screen_;
    PointView view_;
};

TEST_F(ScreenAdaptationTest, ScaleFactorIsTheAbsoluteWidthOver320ReadAtEachUse)
{
    const struct {
        double width;
        double factor;
    } cases[] = {{320, 1}, {640, 2}, {768, 2.4}, {375, 1.171875}, {-640, 2}};
    // The screen changes on each round, so a factor remembered from the first one would fail at
    // the second.
    for (const auto& screen : cases) {
        screenWidth(screen.width);
        EXPECT_DOUBLE_EQ(AppManager::scaleFactor(), screen.factor) << screen.width;
    }
}

TEST_F(ScreenAdaptationTest, FramesOnA768PointScreen)
{
    screenWidth(768);
    auto* child = new PointView(&view_);
    auto* grandchild = new PointView(child);
    view_.setFrame({10.5, 20, 100, 50});
    child->setFrame({10.5, 20, 100, 50});
    grandchild->setFrame({1, 2, 3, 4});

    manager_->resizeSubViewsFramesInView(view_);
    // 10.5 * 2.4 stays 25.2: subview frames keep their fractions, and the grandchild is not
    // reached.
    expectFrame(child->frame(), {25.2, 48, 240, 120});
    expectFrame(view_.frame(), {10.5, 20, 100, 50});
    expectFrame(grandchild->frame(), {1, 2, 3, 4});

    manager_->resizeViewFrame(view_);
    // The view's own frame is rounded up, so the same 25.2 becomes 26 here.
    expectFrame(view_.frame(), {26, 48, 240, 120});
}

TEST_F(ScreenAdaptationTest, On320PointsResizingOnlyRoundsFractionsUp)
{
    screenWidth(320);
    view_.setFrame({10.5, -10.5, 100.2, 50});
    manager_->resizeViewFrame(view_);
    // The factor is 1, so only the rounding shows. Up means towards the larger number: -10.5
    // becomes -10.
    expectFrame(view_.frame(), {11, -10, 101, 50});
}

TEST_F(ScreenAdaptationTest, SubviewFramesOfEveryKindScaleIncludingOtherWidgets)
{
    // Factor 2 at pixel scale 1, so the scroll area's geometry in pixels can be read as points.
    useScreen({640, 1136, 1});
    auto* label = new PointLabel(&view_);
    auto* button = new PointButton(&view_);
    auto* image = new PointImageView(&view_);
    auto* scroll = new QScrollArea(&view_);
    label->setFrame({1, 2, 3, 4.5});
    button->setFrame({5, 6, 7, 8});
    image->setFrame({0.25, 0, 10, 10});
    scroll->setGeometry(10, 20, 30, 40);

    manager_->resizeSubViewsFramesInView(view_);
    expectFrame(label->frame(), {2, 4, 6, 9});
    expectFrame(button->frame(), {10, 12, 14, 16});
    expectFrame(image->frame(), {0.5, 0, 20, 20});
    EXPECT_EQ(scroll->geometry(), QRect(20, 40, 60, 80));
}

TEST_F(ScreenAdaptationTest, WidgetGeometryFollowsTheFrameTimesThePixelScale)
{
    useScreen({375, 667, 2});
    // The edges are rounded and the width follows from them: 222 - 21 = 201.
    view_.setFrame({10.25, 5, 100.5, 20});
    EXPECT_EQ(view_.geometry(), QRect(21, 10, 201, 40));  // edges 20.5 -> 21, 221.5 -> 222
    auto* other = new QWidget(&view_);
    ScalableWidget(other).setFrame({1, 2, 3, 4});
    EXPECT_EQ(other->geometry(), QRect(2, 4, 6, 8));
    // A second wrapper reads the frame back, so it cannot come from state held in the first one.
    expectFrame(ScalableWidget(other).frame(), {1, 2, 3, 4});
}

// The tree of the Part's cases: which labels and buttons a font scaling
// reaches from the root.
TEST_F(ScreenAdaptationTest, FontScalingReachesLabelsAndButtonsThroughPlainViewsOnly)
{
    screenWidth(375);
    const double s = 375.0 / 320;
    PointLabel* direct = labelIn(&view_, 17);
    auto* subclassLabel = new ValueLabel(&view_);
    subclassLabel->setViewFont({"Arial-BoldMT", 13});
    auto* button = new PointButton(&view_);
    button->setViewFont({"Arial-BoldMT", 11});
    // The button's own font is scaled, but the walk does not go on to its children.
    PointLabel* insideButton = labelIn(button, 9);
    auto* plain = new PointView(&view_);
    auto* plainer = new PointView(plain);
    PointLabel* twoDeep = labelIn(plainer, 12.5);
    auto* custom = new CustomView(&view_);
    PointLabel* insideCustom = labelIn(custom, 10);
    auto* image = new PointImageView(&view_);
    PointLabel* insideImage = labelIn(image, 10);
    auto* scroll = new QScrollArea(&view_);
    // Made without a parent; `setWidget` below hands it to the scroll area, which then owns it.
    auto* scrolled = new PointView;
    PointLabel* insideScroll = labelIn(scrolled, 10);
    scroll->setWidget(scrolled);

    manager_->scaleFontSizes(view_);
    EXPECT_EQ(direct->viewFont(), (ViewFont{"ArialMT", 17 * s}));
    EXPECT_EQ(subclassLabel->viewFont(), (ViewFont{"Arial-BoldMT", 13 * s}));
    EXPECT_EQ(button->viewFont(), (ViewFont{"Arial-BoldMT", 11 * s}));
    EXPECT_EQ(twoDeep->viewFont(), (ViewFont{"ArialMT", 12.5 * s}));
    EXPECT_EQ(insideButton->viewFont().pointSize, 9);
    EXPECT_EQ(insideCustom->viewFont().pointSize, 10);
    EXPECT_EQ(insideImage->viewFont().pointSize, 10);
    EXPECT_EQ(insideScroll->viewFont().pointSize, 10);

    manager_->scaleFontSizes(view_);  // no memory of earlier sizes
    // 17 grows to about 19.92 and then to about 23.35, so a tree should be scaled once per layout.
    EXPECT_DOUBLE_EQ(direct->viewFont().pointSize, 17 * s * s);
}

TEST_F(ScreenAdaptationTest, On320PointsFontsKeepTheirSizes)
{
    screenWidth(320);
    PointLabel* label = labelIn(&view_, 13.5);
    auto* button = new PointButton(&view_);
    button->setViewFont({"ArialMT", 11});
    manager_->scaleFontSizes(view_);
    // 13.5 stays as it is: font sizes are not rounded up as a view's own frame is.
    EXPECT_EQ(label->viewFont(), (ViewFont{"ArialMT", 13.5}));
    EXPECT_EQ(button->viewFont(), (ViewFont{"ArialMT", 11}));
}

}  // namespace
