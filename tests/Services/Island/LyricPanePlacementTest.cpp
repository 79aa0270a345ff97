#include "Services/Island/LyricPanePlacement.h"

#include <gtest/gtest.h>

namespace {

using namespace LyricPanePlacement;

TEST(LyricPanePlacement, SideRuleAvoidsTheAIPane)
{
    const struct {
        const char *pane;
        bool aiEnabled;
        const char *aiSide;
        const char *expected;
    } cases[] = {
        {"left", false, "left", "left"},
        {"left", false, "right", "left"},
        {"left", true, "left", "right"},
        {"left", true, "right", "left"},
        {"right", false, "right", "right"},
        {"right", true, "left", "right"},
        {"right", true, "right", "left"},
        {"center", true, "left", "right"},
        {"center", true, "right", "left"},
        {"Right", false, "left", "left"},
        {"", true, "", "left"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pane) + (c.aiEnabled ? " ai on " : " ai off ") + c.aiSide);
        EXPECT_EQ(resolvedSide(c.pane, c.aiEnabled, c.aiSide), QString::fromLatin1(c.expected));
    }
}

TEST(LyricPanePlacement, DefaultFrameSitsBesideTheEdgeAboveTheMiddle)
{
    // y-up: a visible frame from y 0 to 875 (a 25-point top panel on a 900-high screen).
    const QRectF wide(0, 0, 1440, 875);
    Inputs inputs;
    inputs.aiPaneEnabled = false;
    QRectF frame = panelFrame(inputs, wide);
    EXPECT_EQ(frame.size(), QSizeF(560, 200)) << "0.46 x 1440 = 662.4 is capped";
    EXPECT_DOUBLE_EQ(frame.x(), 28);
    EXPECT_DOUBLE_EQ(frame.center().y(), 875 / 2.0 + 87.5);

    inputs.lyricsPaneSide = "right";
    inputs.tall = true;
    frame = panelFrame(inputs, QRectF(100, 40, 1000, 800));
    EXPECT_EQ(frame.size(), QSizeF(460, 260));
    EXPECT_DOUBLE_EQ(frame.right(), 1100 - 28);
    EXPECT_DOUBLE_EQ(frame.center().y(), 40 + 400 + 80) << "the centre stays put when the panel grows";

    // A stored origin is used, kept inside the frame; forcing the default ignores it.
    inputs.hasCustomOrigin = true;
    inputs.customOrigin = QPointF(5000, -300);
    frame = panelFrame(inputs, QRectF(100, 40, 1000, 800));
    EXPECT_EQ(frame.topLeft(), QPointF(1100 - 460, 40));
    inputs.customOrigin = QPointF(300, 200);
    EXPECT_EQ(panelFrame(inputs, QRectF(100, 40, 1000, 800)).topLeft(), QPointF(300, 200));
    EXPECT_DOUBLE_EQ(panelFrame(inputs, QRectF(100, 40, 1000, 800), true).right(), 1100 - 28);
}

TEST(LyricPanePlacement, DragAndFlipConvertBetweenViewAndStoredSpace)
{
    // Dragging down in the view lowers the stored (y-up) origin.
    EXPECT_EQ(draggedOrigin(QPointF(100, 500), QSizeF(30, 40)), QPointF(130, 460));
    EXPECT_EQ(clampedOrigin(QPointF(-50, 9000), QSizeF(200, 100), QRectF(0, 0, 1000, 800)), QPointF(0, 700));

    // A window at the top-left of a 982-high screen is at the top in y-up space.
    const QRectF window(10, 0, 200, 100);
    EXPECT_EQ(flipped(window, 982), QRectF(10, 882, 200, 100));
    EXPECT_EQ(flipped(flipped(window, 982), 982), window);
}

} // namespace
