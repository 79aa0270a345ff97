#include "Platform/Motion/SystemReduceMotion.h"
#include "Theme/WeatherAtmosphereTimeline.h"

#include "support/EventLoop.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The weather card gallery alone in a window (it takes no inputs), with motion
// on so that a backdrop's clock says whether it moves.
class WeatherCardShowcase : public ::testing::Test {
protected:
    QQuickView view;
    QQuickItem *gallery = nullptr;

    void SetUp() override
    {
        setReduceMotion(false);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Corvane\nWeatherCardShowcaseView { width: 720 }", QUrl());
        gallery = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(gallery) << component.errorString().toStdString();
        view.setContent(QUrl(), &component, gallery);
        view.resize(720, int(gallery->height()));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        drainEvents();
    }
    void TearDown() override { setReduceMotion(true); }

    static void setReduceMotion(bool reduce)
    {
        qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0");
        Q_EMIT SystemReduceMotion::instance().desktopValueChanged(reduce);
    }
    static QQuickItem *find(QQuickItem *within, const QString &name) { return findItem(within, name); }
    QQuickItem *card(int kind) const { return find(gallery, QStringLiteral("weatherCard_%1").arg(kind)); }
    static bool moving(QQuickItem *backdrop)
    {
        return backdrop && backdrop->property("timeline").value<WeatherAtmosphereTimeline *>()->isTicking();
    }
    // Which backdrops should move when the preview and the card `kind` are
    // chosen: those two, except on the software renderer (the offscreen
    // platform's), where every backdrop is a still picture.
    std::vector<bool> movingWhenChosen(int kind)
    {
        const bool software = view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        std::vector<bool> out{!software, false, false, false, false};
        out[std::size_t(kind) + 1] = !software;
        return out;
    }
    // Which backdrops move, in the order preview, sun, wind, rain, snow card.
    std::vector<bool> movingBackdrops() const
    {
        std::vector<bool> out{moving(find(gallery, QStringLiteral("weatherPreviewBackdrop")))};
        for (int kind = 0; kind < 4; ++kind)
            out.push_back(moving(find(card(kind), QStringLiteral("weatherCardBackdrop"))));
        return out;
    }
    std::vector<bool> chosenChips() const
    {
        std::vector<bool> out;
        for (int kind = 0; kind < 4; ++kind)
            out.push_back(find(gallery, QStringLiteral("weatherChip_%1").arg(kind))->property("chosen").toBool());
        return out;
    }
    QString previewTitle() const
    {
        return find(gallery, QStringLiteral("weatherPreviewTitle"))->property("text").toString();
    }
    void clickAt(QQuickItem *item, QPointF local)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        drainEvents();
    }
};

// A new gallery shows sun everywhere, and only the preview and the sun card
// move (nothing moves on the software renderer). A click on the snow card's moving backdrop chooses snow in the chips,
// the preview and the cards at once: the snow card starts, the sun card stops,
// so never more than two backdrops move; a chip chooses the same way.
TEST_F(WeatherCardShowcase, TheChoiceMovesEverywhereAndOnlyTwoBackdropsMove)
{
    EXPECT_EQ(chosenChips(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(previewTitle(), QStringLiteral("晴"));
    EXPECT_EQ(movingBackdrops(), movingWhenChosen(0));
    EXPECT_TRUE(card(0)->property("isSelected").toBool());

    QQuickItem *snow = card(3);
    EXPECT_EQ(find(snow, QStringLiteral("weatherCardTemperature"))->property("text").toString(), QStringLiteral("−3°"));
    clickAt(snow, QPointF(snow->width() / 2, 20)); // over the backdrop, above the texts
    EXPECT_EQ(chosenChips(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(previewTitle(), QStringLiteral("雪"));
    EXPECT_EQ(movingBackdrops(), movingWhenChosen(3));

    // The chosen card again changes nothing; a chip chooses as a card does.
    clickAt(snow, QPointF(snow->width() / 2, 20));
    EXPECT_EQ(chosenChips(), (std::vector<bool>{false, false, false, true}));
    QQuickItem *rainChip = find(gallery, QStringLiteral("weatherChip_2"));
    clickAt(rainChip, QPointF(rainChip->width() / 2, rainChip->height() / 2));
    EXPECT_EQ(previewTitle(), QStringLiteral("雨"));
    EXPECT_EQ(movingBackdrops(), movingWhenChosen(2));
}

// The header's title stands on the gallery's own dark panel, not on the page:
// it must read there.
TEST_F(WeatherCardShowcase, TheTitleReadsOnTheDarkPanel)
{
    const QColor panel = gallery->property("color").value<QColor>();
    const QColor title = find(gallery, QStringLiteral("showcaseTitle"))->property("color").value<QColor>();
    EXPECT_GE(title.lightnessF() * title.alphaF() - panel.lightnessF(), 0.6)
        << title.name(QColor::HexArgb).toStdString();
}

} // namespace
