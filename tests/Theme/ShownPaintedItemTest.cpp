#include "DynamicIsland/IslandOutlineFill.h"
#include "support/EventLoop.h"

#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// The island's black backdrop, counting its paints.
class CountedFill : public IslandOutlineFill {
public:
    int paints = 0;
    void paint(QPainter *painter) override
    {
        ++paints;
        IslandOutlineFill::paint(painter);
    }
};

// A hidden painted item is not painted, however often its size changes (each
// such paint made and copied a pixmap of its whole size on the software
// renderer), whether it is hidden itself or inside a hidden item; shown again,
// it draws at once.
TEST(ShownPaintedItem, IsNotPaintedWhileHiddenAndDrawsWhenShownAgain)
{
    for (const bool hideParent : {false, true}) {
        QQuickView view;
        view.setColor(Qt::white);
        view.resize(200, 120);
        auto *holder = new QQuickItem(view.contentItem());
        holder->setSize(QSizeF(200, 120));
        auto *fill = new CountedFill;
        fill->setParentItem(holder);
        fill->setColor(Qt::black);
        fill->setBottomCornerRadius(10);
        fill->setSize(QSizeF(100, 60));
        view.show();
        drainEvents();
        (void)view.grabWindow();
        ASSERT_GT(fill->paints, 0) << "a shown fill paints";

        QQuickItem *hidden = hideParent ? holder : static_cast<QQuickItem *>(fill);
        hidden->setVisible(false);
        (void)view.grabWindow();
        const int paintsWhenHidden = fill->paints;
        for (int step = 1; step <= 5; ++step) {
            fill->setSize(QSizeF(100 + 20 * step, 60 + 10 * step));
            fill->update();
            drainEvents();
            (void)view.grabWindow();
        }
        EXPECT_EQ(fill->paints, paintsWhenHidden) << "hidden " << (hideParent ? "by its parent" : "itself");

        hidden->setVisible(true);
        drainEvents();
        const QImage shot = view.grabWindow();
        EXPECT_GT(fill->paints, paintsWhenHidden);
        // The fill at its last size: black inside, the window's white beyond it.
        EXPECT_EQ(shot.pixelColor(100, 50).rgb(), QColor(Qt::black).rgb());
        EXPECT_EQ(shot.pixelColor(100, 115).rgb(), QColor(Qt::white).rgb());
    }
}

} // namespace
