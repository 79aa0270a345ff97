#include "App/MainWindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using MainWindowPlacement::place;

const QSize preferred(1100, 760), minimum(1000, 700);
const QMargins frame(1, 28, 1, 1);

// The window with its frame lies inside `area`, its margins to the left and right
// (and above and below) equal to within a pixel.
void expectCentredIn(const QRect &window, const QRect &area)
{
    const QRect outer = window.marginsAdded(frame);
    EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    EXPECT_LE(std::abs((outer.left() - area.left()) - (area.right() - outer.right())), 1);
    EXPECT_LE(std::abs((outer.top() - area.top()) - (area.bottom() - outer.bottom())), 1);
}

// A fresh window: its preferred size centred on the screen under the pointer, the
// size (and the minimum with it) cut down to a smaller screen's work area.
TEST(MainWindowPlacement, OpensCentredOnThePointersScreenAndNeverLargerThanIt)
{
    struct Row {
        const char *what;
        QRect area;
        QSize size, minimum;
    };
    const Row rows[] = {
        {"roomy", QRect(0, 0, 1512, 982), QSize(1100, 760), QSize(1000, 700)},
        {"1280 x 720: the height gives way", QRect(0, 0, 1280, 720), QSize(1100, 691), QSize(1000, 691)},
        {"a panel above the work area", QRect(0, 32, 1280, 688), QSize(1100, 659), QSize(1000, 659)},
        {"smaller than the minimum", QRect(0, 0, 800, 600), QSize(798, 571), QSize(798, 571)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const auto p = place(std::nullopt, {r.area}, r.area.center(), preferred, minimum, frame);
        EXPECT_EQ(p.geometry.size(), r.size);
        EXPECT_EQ(p.minimum, r.minimum);
        expectCentredIn(p.geometry, r.area);
    }

    // Two screens side by side: the one under the pointer, else the first.
    const QRect large(0, 0, 2560, 1440), laptop(2560, 0, 1280, 720);
    expectCentredIn(place(std::nullopt, {large, laptop}, QPoint(3000, 100), preferred, minimum, frame).geometry,
                    laptop);
    expectCentredIn(place(std::nullopt, {large, laptop}, QPoint(100, 100), preferred, minimum, frame).geometry, large);
    expectCentredIn(place(std::nullopt, {large, laptop}, QPoint(-50, 5000), preferred, minimum, frame).geometry, large);
}

// Reopened: where the user left it, also at a size of their own, while it fits a
// screen whole; once it no longer does (a screen went away), centred afresh.
TEST(MainWindowPlacement, ReopensWhereTheUserLeftItWhileThatFits)
{
    const QRect large(0, 0, 2560, 1440), laptop(2560, 0, 1280, 720);
    const QRect left(2600, 40, 1100, 660);
    EXPECT_EQ(place(left, {large, laptop}, QPoint(100, 100), preferred, minimum, frame).geometry, left);
    const QRect tall(100, 100, 1200, 1000);
    EXPECT_EQ(place(tall, {large, laptop}, QPoint(3000, 100), preferred, minimum, frame).geometry, tall);

    const auto p = place(left, {large}, QPoint(100, 100), preferred, minimum, frame);
    EXPECT_EQ(p.geometry.size(), preferred);
    expectCentredIn(p.geometry, large);
    // Partly off the laptop's work area (its bottom under a panel): centred there.
    expectCentredIn(
        place(QRect(2600, 40, 1100, 700), {large, laptop}, QPoint(3000, 100), preferred, minimum, frame).geometry,
        laptop);
}

} // namespace
