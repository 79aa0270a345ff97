#include "DynamicIsland/AlbumArtBlurLayer.h"
#include "DynamicIsland/IslandCompactFeed.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandTopFusedShape.h"
#include "DynamicIsland/IslandWindowController.h"
#include "DynamicIsland/MusicVisualizerLive.h"
#include "DynamicIsland/MusicVisualizerPreview.h"
#include "Services/MusicVisuals/MusicVisualizerEngine.h"
#include "Services/MusicVisuals/MusicVisualizerPainter.h"

#include "support/EventLoop.h"
#include "support/LayeredOverMotion.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/OnePlayer.h"
#include "support/QuickItems.h"
#include "support/TempPreferences.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace {

// The real island window (offscreen) over one playing player, with the music
// card on: the pill's music bar, the music card and the visualizer backdrop.
class IslandMusicViews : public ::testing::Test {
protected:
    // `playing` false: the player plays nothing, and the card shows its idle look.
    explicit IslandMusicViews(bool playing = true) : player(*prefs, clock, playing), m_playing(playing) {}

    TempPreferences prefs;
    ManualClock clock;
    OnePlayerAppState player;
    const bool m_playing;
    AppState &app = *player.app;
    AppSettings &settings = app.settings();
    MusicNowPlayingStore &music = *app.music();
    MemoryWindowSystem ws;
    std::unique_ptr<IslandWindowController> controller;
    std::unique_ptr<IslandCompactFeed> feed;

    void SetUp() override
    {
        ASSERT_TRUE(spinUntil([&] { return !music.isRefreshing() && music.isIdle() == !playing(); }));
        ws.useScreen(1512, 982);
        settings.setEnabledModules({IslandModuleID::musicStream});
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{&ws, nullptr, &clock, nullptr, 1000, app.pomodoro()});
        controller->frameAnimator().setTimerEnabled(false);
        feed = std::make_unique<IslandCompactFeed>(app, *controller->compactModel());
        controller->compactWidthInputs = [this] { return feed->widthInputs(); };
        QObject::connect(feed.get(), &IslandCompactFeed::resolved, controller.get(),
                         &IslandWindowController::compactInputsChanged);
        controller->show();
        drainEvents();
        ASSERT_TRUE(controller->panel()->errors().isEmpty());
    }

    QQuickItem *item(const QString &name) { return findItem(controller->panel()->rootObject(), name); }
    bool playing() const { return m_playing; }

    bool expand()
    {
        app.performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
        return spinUntil(
            [&] {
                // The card and the backdrop are made between frames, the backdrop
                // inside the open island's own making: each ready (its bindings
                // live), not only its items there.
                const auto ready = [&](const char *name) {
                    QQuickItem *loader = item(QString::fromLatin1(name));
                    return loader && loader->property("status").toInt() == 1 /* Loader.Ready */;
                };
                return ready("moduleCard_musicStream") && ready("musicVisualizerBackground");
            },
            3000);
    }
};

TEST_F(IslandMusicViews, CompactBarReplacesTheCapsuleAndAnimatesOnlyWhilePlaying)
{
    QQuickItem *bar = item(QStringLiteral("compactMusicBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(item(QStringLiteral("compactCapsule"))->isVisible());
    EXPECT_EQ(bar->height(), 32);
    EXPECT_EQ(item(QStringLiteral("barTitle"))->property("text").toString(), QStringLiteral("Song"));
    // No lyric line: the artist after the composer label.
    EXPECT_EQ(item(QStringLiteral("barTrailing"))->property("text").toString(), QStringLiteral("作曲：Band"));

    auto *strip = qobject_cast<MusicVisualizerLive *>(item(QStringLiteral("waveStripCanvas")));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->ticking());
    EXPECT_EQ(strip->bands().levels.size(), 28);

    // Visualizer off: the strip stands still in its resting pose; no timer runs.
    settings.setIslandMusicVisualizer(false);
    drainEvents();
    EXPECT_FALSE(strip->ticking());
    EXPECT_EQ(strip->bands().levels, QList<double>(28, MusicVisualizerEngine::restingLevel));

    // Resting, a new position (the lyric tick publishes one four times a second)
    // draws no frame of the island.
    int frames = 0;
    QObject::connect(controller->panel(), &QQuickWindow::afterRendering, controller->panel(), [&] { ++frames; });
    // Let the strip's fade-out finish first, and its last step reach the screen:
    // the strip gone, no frame of it still painting on the pool, then one window
    // frame drawn after that. (How long the fade takes to start is no measure:
    // after the windows of some earlier tests the first quarter second can pass
    // without any frame.)
    ASSERT_TRUE(spinUntil([&] { return !item(QStringLiteral("barWaveStrip"))->isVisible(); }, 5000));
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
    }
    frames = 0;
    controller->panel()->update();
    ASSERT_TRUE(spinUntil([&] { return frames > 0; }, 5000));
    frames = 0;
    for (double at : {20.0, 20.25, 20.5}) {
        music.setPublishedElapsed(at);
        drainEvents();
    }
    QTest::qWait(100);
    EXPECT_EQ(frames, 0);

    // The hidden window runs no timer either.
    // (The strip fades back in from nothing, so it starts on the fade's first step.)
    settings.setIslandMusicVisualizer(true);
    EXPECT_TRUE(spinUntil([&] { return strip->ticking(); }, 3000));
    controller->panel()->hide();
    drainEvents();
    EXPECT_FALSE(strip->ticking());
}

TEST_F(IslandMusicViews, MusicCardShowsTheRecordWithProgress)
{
    ASSERT_TRUE(expand());
    QQuickItem *card = item(QStringLiteral("moduleCard_musicStream"));
    ASSERT_TRUE(card);
    EXPECT_EQ(item(QStringLiteral("cardTitle"))->property("text").toString(), QStringLiteral("Song"));
    EXPECT_EQ(item(QStringLiteral("cardArtistLine"))->property("text").toString(), QStringLiteral("Band · VLC"));
    EXPECT_FALSE(item(QStringLiteral("cardLyric"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("elapsedText"))->property("text").toString(), QStringLiteral("0:10"));
    EXPECT_EQ(item(QStringLiteral("durationText"))->property("text").toString(), QStringLiteral("3:20"));
    QQuickItem *fill = item(QStringLiteral("progressFill"));
    ASSERT_TRUE(fill);
    const double full = fill->parentItem()->width();
    EXPECT_GT(full, 100);
    EXPECT_NEAR(fill->width(), std::max(4.0, full * 10 / 200), 0.01);
    // The media-remote route's badge.
    EXPECT_EQ(findItem(card, QStringLiteral("sourceBadge"))->property("color").value<QColor>(),
              QColor::fromRgbF(1.0f, 0.231f, 0.188f));

    auto *visualizer = qobject_cast<MusicVisualizerLive *>(item(QStringLiteral("backgroundVisualizer")));
    ASSERT_TRUE(visualizer);
    EXPECT_TRUE(visualizer->ticking());
    EXPECT_EQ(visualizer->bands().levels.size(), 32);
}

class IdleMusicViews : public IslandMusicViews {
protected:
    IdleMusicViews() : IslandMusicViews(false) {}
};

// With no player live the card's texts stay inside it: the hint wraps.
TEST_F(IdleMusicViews, IdleCardKeepsItsHintInsideTheCard)
{
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    QQuickItem *card = nullptr;
    QQuickItem *hint = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            card = item(QStringLiteral("moduleCard_musicStream"));
            hint = item(QStringLiteral("musicIdleHint"));
            return card && hint && hint->isVisible() && card->width() > 0;
        },
        3000));
    drainEvents();
    EXPECT_EQ(card->width(), 300);
    const QRectF inCard = hint->mapRectToItem(card, QRectF(0, 0, hint->width(), hint->height()));
    EXPECT_LE(inCard.right(), card->width() - 10) << inCard.right();
    EXPECT_FALSE(hint->property("truncated").toBool());
    // The whole hint shows: its lines together are no wider than the room it has.
    EXPECT_LE(hint->property("contentWidth").toDouble(), hint->width() + 0.5);
    EXPECT_LE(inCard.bottom(), card->height());
}

// Nothing playing and no artwork: the idle backdrop lets the island's own
// chrome show, so the two background styles look different (the visualizer
// backdrop, on by default, once hid both under the same black).
TEST_F(IdleMusicViews, TheBackgroundStyleShowsWhileNothingPlays)
{
    ASSERT_TRUE(settings.islandMusicVisualizer());
    settings.setBackgroundStyle(QStringLiteral("solid"));
    ASSERT_TRUE(expand());
    QQuickItem *background = item(QStringLiteral("musicVisualizerBackground"));
    ASSERT_TRUE(background);
    // A point of the island's background right of the card, under no card.
    const QPoint at = background->mapToScene(QPointF(background->width() - 50, 140)).toPoint();
    const auto settled = [&] {
        drainEvents();
        QQuickItem *black = item(QStringLiteral("visualizerBlack"));
        return !black || black->opacity() == 0 || black->opacity() == 1;
    };
    ASSERT_TRUE(spinUntil(settled, 3000));
    const QColor solid = controller->panel()->grabWindow().pixelColor(at);
    settings.setBackgroundStyle(QStringLiteral("blur"));
    ASSERT_TRUE(spinUntil(settled, 3000));
    const QColor blur = controller->panel()->grabWindow().pixelColor(at);
    EXPECT_NE(solid, blur) << "both styles show " << solid.name().toStdString();
}

// The expanded backdrop is black (and the artwork) inside the island's outline on
// the software scene graph too, which draws no offscreen mask: between two bars
// of the visualizer, beyond the glow's reach, the island shows black and not the
// chrome underneath.
TEST_F(IslandMusicViews, ExpandedBackdropIsBlackBetweenTheBars)
{
    ASSERT_TRUE(expand());
    QQuickItem *background = item(QStringLiteral("musicVisualizerBackground"));
    auto *visualizer = qobject_cast<MusicVisualizerLive *>(item(QStringLiteral("backgroundVisualizer")));
    ASSERT_TRUE(background && visualizer);
    ASSERT_EQ(visualizer->style(), IslandVisualizerStyle::mirror);
    ASSERT_TRUE(spinUntil([&] { return visualizer->paintedFrames() > 0; }, 3000));
    // The boundary between the first two bar slots, near the top edge.
    const QPointF gap(visualizer->width() / 32, 3);
    ASSERT_GT(std::hypot(visualizer->width() / 2 - gap.x(), visualizer->height() - gap.y()), 300);
    const QImage shot = controller->panel()->grabWindow();
    const QPoint at = background->mapToScene(gap).toPoint();
    EXPECT_EQ(shot.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
}

// The software renderer paints again, at each frame of a moving visualizer,
// whatever lies over it: the bar's art and texts, and the music card over the
// expanded backdrop, come from layers, images made again only when they change.
// The bar's art and texts come to the screen as one picture over the moving
// strip: two changes in frames one after the other, then nothing but the strip,
// both reach the screen (from the layer it had, the second never came).
TEST_F(IslandMusicViews, BarChangesOverTheMovingStripReachTheScreen)
{
    QQuickWindow *window = controller->panel();
    QQuickItem *strip = item(QStringLiteral("waveStripCanvas"));
    ASSERT_TRUE(strip && strip->property("ticking").toBool());
    QQuickItem *title = item(QStringLiteral("barTitle"));
    QQuickItem *trailing = item(QStringLiteral("barTrailing"));
    ASSERT_TRUE(title && trailing);
    const auto lit = [](QQuickItem *text) { return lightPixelsOver(text); };
    QQuickItem *picture = item(QStringLiteral("barPicture"));
    ASSERT_TRUE(picture);
    for (int frame = 0; frame < 10 && picture->opacity() != 1; ++frame) {
        clock.advance(std::chrono::milliseconds(MusicVisualizerLive::frameIntervalMs));
        QTest::qWait(MusicVisualizerLive::frameIntervalMs);
    }
    ASSERT_EQ(picture->opacity(), 1) << "the texts are shown as a picture while the strip moves";
    ASSERT_TRUE(spinUntil([&] { return lit(title) > 20 && lit(trailing) > 20; }, 3000));
    const int titleBefore = lit(title);
    const int trailingBefore = lit(trailing);
    int frames = 0;
    QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { ++frames; });
    const auto nextFrame = [&] {
        const int seen = frames;
        return spinUntil([&] { return frames > seen; }, 3000);
    };
    title->setProperty("color", QColor(Qt::black));
    ASSERT_TRUE(nextFrame());
    trailing->setProperty("color", QColor(Qt::black));
    ASSERT_TRUE(nextFrame());
    for (int i = 0; i < 5; ++i) {
        clock.advance(std::chrono::milliseconds(MusicVisualizerLive::frameIntervalMs));
        QTest::qWait(MusicVisualizerLive::frameIntervalMs);
    }
    EXPECT_LT(lit(title), titleBefore / 5) << "the first change is on screen";
    EXPECT_LT(lit(trailing), trailingBefore / 5) << "the second change is on screen";
}

TEST_F(IslandMusicViews, WhatLiesOverAMovingVisualizerIsDrawnFromLayers)
{
    QQuickItem *strip = item(QStringLiteral("waveStripCanvas"));
    ASSERT_TRUE(strip && strip->property("ticking").toBool());
    // The bar's texts go to a picture once it has been through a few frames.
    for (int frame = 0; frame < 10 && !unlayeredContentOver(strip, item(QStringLiteral("compactMusicBar"))).isEmpty();
         ++frame) {
        clock.advance(std::chrono::milliseconds(MusicVisualizerLive::frameIntervalMs));
        QTest::qWait(MusicVisualizerLive::frameIntervalMs);
    }
    EXPECT_EQ(unlayeredContentOver(strip, item(QStringLiteral("compactMusicBar"))).toStdString(), "");

    // The music card blooms over the moving backdrop as one layer's image; at
    // rest its veil hides it (TheCardsVeilLeavesOnlyItsCornersToTheMovingBackdrop).
    // The bloom runs on the animation clock, which no test holds: every look
    // taken while the card still grows or fades in finds it layered.
    ASSERT_TRUE(expand());
    QQuickItem *backdrop = item(QStringLiteral("backgroundVisualizer"));
    QQuickItem *card = item(QStringLiteral("moduleCard_musicStream"));
    ASSERT_TRUE(backdrop && card);
    const auto blooming = [&] { return card->scale() != 1 || card->opacity() != 1; };
    std::string unlayered;
    int looks = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            const bool stillBlooming = blooming();
            if (backdrop->property("ticking").toBool() && stillBlooming) {
                ++looks;
                unlayered = unlayeredContentOver(backdrop, card).toStdString();
            }
            return !unlayered.empty() || !stillBlooming;
        },
        10000));
    EXPECT_EQ(unlayered, "") << "after " << looks << " looks while the card bloomed";
}

// Each frame of the backdrop draws again everything over it that no opaque item
// hides. The black veil under the music card hides all of the card but its four
// rounded corners, so the card's texts, even those near its edges, stay as drawn.
TEST_F(IslandMusicViews, TheCardsVeilLeavesOnlyItsCornersToTheMovingBackdrop)
{
    ASSERT_TRUE(expand());
    QQuickItem *backdrop = item(QStringLiteral("backgroundVisualizer"));
    ASSERT_TRUE(spinUntil([&] { return backdrop->property("ticking").toBool(); }, 3000));
    QQuickItem *veil = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            veil = item(QStringLiteral("islandCardVeil"));
            return veil && veil->isVisible() && veil->width() > 0 && item(QStringLiteral("cardTitle"));
        },
        3000));
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };

    // What the software renderer treats as hiding what lies under it.
    const auto plainParts = [&] {
        QRegion opaque;
        for (QQuickItem *child : veil->childItems())
            if (child->inherits("QQuickRectangle") && child->isVisible() && child->property("radius").toReal() == 0 &&
                child->property("color").value<QColor>().alpha() == 255)
                opaque += sceneRect(child).toRect();
        return opaque;
    };
    const QRegion opaque = plainParts();
    const double radius = veil->property("radius").toReal();
    const QRegion exposed = QRegion(sceneRect(veil).toRect()) - opaque;
    int area = 0;
    for (const QRect &r : exposed)
        area += r.width() * r.height();
    EXPECT_LE(area, int(4 * radius * radius)) << "more than the corners is drawn again with each frame";
    for (const char *name : {"cardTitle", "cardArtistLine", "elapsedText", "durationText"}) {
        QQuickItem *text = item(QString::fromLatin1(name));
        ASSERT_TRUE(text) << name;
        EXPECT_TRUE((QRegion(sceneRect(text).toAlignedRect()) - opaque).isEmpty()) << name << " is drawn again";
    }

    // Once the card stands still, the backdrop copies its opaque frame around the
    // veil: no copy reaches under it (where the renderer would clip it to many
    // rectangles).
    auto *canvas = qobject_cast<MusicVisualizerCanvas *>(backdrop);
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(spinUntil([&] { return sceneRect(veil).size() == veil->size(); }, 3000));
    // The bands stand still on the test's clock: a frame of the window without a new one.
    backdrop->update();
    const auto copiesAvoidTheVeil = [&] {
        if (canvas->shownOpaqueParts().empty())
            return false;
        const QPoint origin = backdrop->mapToScene(QPointF(0, 0)).toPoint();
        const QRegion veiled = plainParts();
        return std::none_of(canvas->shownOpaqueParts().begin(), canvas->shownOpaqueParts().end(),
                            [&](const QRect &part) { return veiled.intersects(part.translated(origin)); });
    };
    EXPECT_TRUE(spinUntil(copiesAvoidTheVeil, 3000));
}

TEST(MusicVisualizerPreview, SameStyleSameFrameSlowerWhenNotSelectedAndStillOnTheSoftwareRenderer)
{
    QQuickWindow view;
    view.resize(200, 100);
    MusicVisualizerPreview a(view.contentItem());
    MusicVisualizerPreview b(view.contentItem());
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'123, Qt::UTC);
    for (auto *p : {&a, &b}) {
        p->setStyleRaw(QStringLiteral("radial"));
        p->renderFrame(at);
    }
    EXPECT_EQ(a.bands(), b.bands());
    EXPECT_EQ(a.bands().levels.size(), 28);
    // 96 s later the demonstration repeats.
    b.renderFrame(at.addSecs(96));
    EXPECT_EQ(a.bands(), b.bands());

    EXPECT_EQ(a.frameIntervalMs(), 100);
    a.setSelected(true);
    EXPECT_EQ(a.frameIntervalMs(), 50);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // On the software renderer (the offscreen platform's) a miniature is a still picture.
    const bool software = view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    EXPECT_EQ(a.ticking(), !software);
    EXPECT_EQ(b.ticking(), !software);
    a.setVisible(false);
    EXPECT_FALSE(a.ticking());
    view.hide();
    EXPECT_FALSE(b.ticking());
}

// Largest difference of any channel between two images.
int maxChannelDistance(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The backdrop's glow is drawn once per size, style, tint and outline and then
// blended at each frame's strength: frames look as the glow painted afresh
// would, and a new frame does not draw the fade again.
TEST(MusicVisualizerCanvas, GlowIsCachedAndLooksAsPaintedAfresh)
{
    const QSize size(420, 256);
    MusicVisualizerCanvas canvas;
    canvas.setSize(QSizeF(size));
    canvas.setGlow(true);
    canvas.setFusedCornerRadius(30);
    canvas.setTint(QColor(200, 90, 60));
    const auto frame = [&](QPainter &p) { canvas.paint(&p); };
    const auto reference = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(IslandTopFusedShape{30}.path(QRectF(QPointF(0, 0), QSizeF(size))));
        MusicVisualizerPainter::paintGlow(p, QSizeF(size), canvas.style(), canvas.tint(), canvas.bands());
        MusicVisualizerPainter::paint(p, QSizeF(size), canvas.style(), canvas.tint(), canvas.bands(), false);
    };
    const auto render = [&](const auto &draw) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        draw(p);
        return image;
    };

    qint64 sprite = 0;
    for (const QString &style : {QStringLiteral("mirror"), QStringLiteral("radial")}) {
        SCOPED_TRACE(style.toStdString());
        canvas.setStyleRaw(style);
        for (const double t : {10.0, 10.35, 61.2}) {
            canvas.setBands(MusicVisualizerEngine::bands(t, 245, true, QStringLiteral("夜航星|不才"), 32));
            EXPECT_LE(maxChannelDistance(render(frame), render(reference)), 2) << t;
            if (t != 10.0) {
                EXPECT_EQ(canvas.glowSprite().cacheKey(), sprite) << "the fade was drawn again for a frame";
            }
            sprite = canvas.glowSprite().cacheKey();
        }
    }
    canvas.setTint(QColor(40, 160, 220));
    EXPECT_LE(maxChannelDistance(render(frame), render(reference)), 2) << "a new tint";
    EXPECT_NE(canvas.glowSprite().cacheKey(), sprite);
}

// Frames are painted off the GUI thread and shown when ready: the window shows
// the latest bands exactly as painted directly, nothing is painted while the
// canvas is hidden, and a canvas that goes while its frame is painted is safe.
TEST(MusicVisualizerCanvas, ShowsTheLatestFrameAsPaintedAndNoneWhileHidden)
{
    QQuickWindow view;
    view.setColor(Qt::black);
    view.resize(220, 100);
    auto *canvas = new MusicVisualizerCanvas(view.contentItem());
    canvas->setPosition(QPointF(10, 10));
    canvas->setSize(QSizeF(200, 80));
    canvas->setGlow(true);
    canvas->setFusedCornerRadius(20);
    canvas->setTint(QColor(200, 90, 60));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const auto bandsAt = [](double t) {
        return MusicVisualizerEngine::bands(t, 245, true, QStringLiteral("夜航星|不才"), 32);
    };
    const auto reference = [&] {
        QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        canvas->paint(&p);
        return image;
    };
    const auto shown = [&] {
        return view.grabWindow().copy(10, 10, 200, 80).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    // A burst of frames without a turn of the event loop: the last one shows.
    for (double t = 10; t < 10.5; t += 0.05)
        canvas->setBands(bandsAt(t));
    const MusicVisualizerBands last = canvas->bands();
    ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference()) <= 2; }, 3000));
    drainEvents();
    EXPECT_EQ(canvas->bands(), last);
    EXPECT_LE(maxChannelDistance(shown(), reference()), 2);

    canvas->setVisible(false);
    drainEvents();
    const int painted = canvas->paintedFrames();
    canvas->setBands(bandsAt(20));
    canvas->setStyleRaw(QStringLiteral("radial"));
    drainEvents();
    EXPECT_EQ(canvas->paintedFrames(), painted) << "a hidden canvas painted";
    canvas->setVisible(true);
    ASSERT_TRUE(spinUntil([&] { return canvas->paintedFrames() > painted; }, 3000));
    EXPECT_LE(maxChannelDistance(shown(), reference()), 2) << "the frame after showing again";

    canvas->setBands(bandsAt(30));
    delete canvas;
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
}

// A canvas that carries what it stands on (an under colour) shows the same
// picture as one drawn over that colour, painted in place or on the pool, and
// its outline's rounded corners still show what lies under the item.
TEST(MusicVisualizerCanvas, UnderColourLooksAsDrawnOverItAndKeepsTheCornersClear)
{
    QQuickWindow view;
    const QColor behind(200, 0, 0);
    view.setColor(behind);
    view.resize(220, 140);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    double t = 5;
    for (const int height : {60, 120}) { // under and over the height painted on the pool
        auto canvas = std::make_unique<MusicVisualizerCanvas>(view.contentItem());
        canvas->setPosition(QPointF(10, 10));
        canvas->setSize(QSizeF(200, height));
        canvas->setGlow(true);
        canvas->setFusedCornerRadius(20);
        canvas->setTint(QColor(60, 200, 90));
        const auto shown = [&] {
            return view.grabWindow().copy(10, 10, 200, height).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        for (const QColor &under : {QColor(Qt::black), QColor(Qt::transparent), QColor(20, 20, 40)}) {
            SCOPED_TRACE(
                QStringLiteral("%1 high, under %2").arg(height).arg(under.name(QColor::HexArgb)).toStdString());
            canvas->setUnderColor(under);
            canvas->setBands(MusicVisualizerEngine::bands(t += 0.3, 245, true, QStringLiteral("夜航星|不才"), 32));
            QImage reference(200, height, QImage::Format_ARGB32_Premultiplied);
            reference.fill(behind);
            QPainter p(&reference);
            canvas->paint(&p);
            p.end();
            ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference) <= 2; }, 3000));
            EXPECT_EQ(shown().pixelColor(0, height - 1), behind) << "the bottom corner";
            EXPECT_EQ(shown().pixelColor(199, height - 1), behind) << "the bottom corner";
        }
        canvas.reset();
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
    }
}

// A canvas standing on an artwork layer carries it in each frame: the window
// shows what it showed with the frame drawn over the layer, the frame is opaque
// and copied, a new artwork is in the first frame painted after it, and the
// rendered art is let go while the canvas is hidden or has no layer.
TEST(MusicVisualizerCanvas, ArtLayerIsInEachFrameFromTheNextArtworkOnAndLetGoWhenHidden)
{
    QQuickWindow view;
    const QColor behind(200, 0, 0);
    view.setColor(behind);
    view.resize(220, 140);
    const QSizeF area(200, 120);
    // The layer itself stays hidden: the window shows only what the canvas paints.
    auto *layer = new AlbumArtBlurLayer(view.contentItem());
    layer->setSize(area);
    layer->setVisible(false);
    layer->setFusedCornerRadius(20);
    layer->setBlurRadius(42);
    layer->setScrimOpacity(0.38);
    layer->setTint(QColor(90, 40, 160));
    const auto artwork = [](const QColor &left, const QColor &right) {
        QImage art(64, 64, QImage::Format_RGB32);
        art.fill(left);
        QPainter(&art).fillRect(32, 0, 32, 64, right);
        return art;
    };
    layer->setImage(artwork(Qt::yellow, Qt::darkCyan));

    auto canvas = std::make_unique<MusicVisualizerCanvas>(view.contentItem());
    // The same frame without the art, as drawn before over the layer.
    MusicVisualizerCanvas bare;
    for (MusicVisualizerCanvas *c : {canvas.get(), &bare}) {
        c->setSize(area);
        c->setGlow(true);
        c->setFusedCornerRadius(20);
        c->setTint(QColor(60, 200, 90));
    }
    canvas->setPosition(QPointF(10, 10));
    canvas->setUnderColor(Qt::black);
    canvas->setArtLayer(layer);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Black in the outline, the layer over it, the bare frame over both.
    const auto reference = [&](const QColor &fill) {
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(fill);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(IslandTopFusedShape{20}.path(QRectF(QPointF(0, 0), area)), Qt::black);
        p.drawImage(QRectF(QPointF(0, 0), area),
                    AlbumArtBlurLayer::render(layer->image(), layer->tint(), QSize(200, 120), 1, layer->look(), 0, 20));
        bare.paint(&p);
        return image;
    };
    const auto shown = [&] {
        return view.grabWindow().copy(10, 10, 200, 120).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    double t = 5;
    const auto nextBands = [&] {
        const MusicVisualizerBands bands =
            MusicVisualizerEngine::bands(t += 0.3, 245, true, QStringLiteral("夜航星|不才"), 32);
        canvas->setBands(bands);
        bare.setBands(bands);
    };
    nextBands();
    ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference(behind)) <= 2; }, 3000));
    EXPECT_FALSE(canvas->shownOpaqueParts().empty()) << "the frame over the art is not opaque";
    EXPECT_EQ(canvas->artImage().size(), QSize(200, 120));

    // Another artwork: the first frame painted after it carries it.
    const int painted = canvas->paintedFrames();
    layer->setImage(artwork(Qt::magenta, Qt::white));
    ASSERT_TRUE(spinUntil([&] { return canvas->paintedFrames() > painted; }, 3000));
    EXPECT_LE(maxChannelDistance(canvas->shownFrame(), reference(Qt::transparent)), 2);
    ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference(behind)) <= 2; }, 3000));

    // Hidden, the art is let go; shown again, it is rendered anew.
    canvas->setVisible(false);
    drainEvents();
    EXPECT_TRUE(canvas->artImage().isNull());
    canvas->setVisible(true);
    nextBands();
    ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference(behind)) <= 2; }, 3000));
    EXPECT_FALSE(canvas->artImage().isNull());

    // Without a layer the frame is the bare one over black.
    canvas->setArtLayer(nullptr);
    EXPECT_TRUE(canvas->artImage().isNull());
    nextBands();
    const auto overBlack = [&] {
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(IslandTopFusedShape{20}.path(QRectF(QPointF(0, 0), area)), Qt::black);
        bare.paint(&p);
        return image;
    };
    ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(canvas->shownFrame(), overBlack()) <= 2; }, 3000));
    EXPECT_TRUE(canvas->artImage().isNull());

    canvas.reset();
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
}

// Items over the canvas that hide it change where its opaque frame is copied
// from, never what shows: the copies leave out exactly the pixels that visible,
// unfaded, unscaled covers stand on (as far as a clipping parent shows them),
// follow a cover that moves, and the window shows the frame as painted directly
// wherever no opaque cover stands, under a cover that draws nothing too.
TEST(MusicVisualizerCanvas, CoversChangeWhereTheFrameIsCopiedFromNotWhatShows)
{
    QQuickWindow view;
    const QColor behind(200, 0, 0);
    view.setColor(behind);
    view.resize(240, 160);
    auto canvas = std::make_unique<MusicVisualizerCanvas>(view.contentItem());
    canvas->setPosition(QPointF(10, 10));
    canvas->setSize(QSizeF(200, 120));
    canvas->setGlow(true);
    canvas->setFusedCornerRadius(20);
    canvas->setTint(QColor(60, 200, 90));
    canvas->setUnderColor(Qt::black);

    QQmlEngine engine;
    QQmlComponent blackRectangle(&engine);
    blackRectangle.setData("import QtQuick\nRectangle { color: \"black\" }", QUrl());
    std::vector<std::unique_ptr<QQuickItem>> items;
    const auto place = [&](QQuickItem *item, QQuickItem *parent, QRect at) {
        item->setParentItem(parent);
        item->setPosition(at.topLeft());
        item->setSize(at.size());
        items.emplace_back(item);
        return item;
    };
    const auto black = [&](QQuickItem *parent, QRect at) {
        return place(qobject_cast<QQuickItem *>(blackRectangle.create()), parent, at);
    };
    QQuickItem *root = view.contentItem();
    QQuickItem *plain = black(root, {40, 30, 60, 50});
    QQuickItem *overEdge = black(root, {180, 100, 60, 50}); // reaches out of the canvas
    QQuickItem *clipper = place(new QQuickItem, root, {120, 20, 30, 30});
    clipper->setClip(true);
    QQuickItem *clipped = black(clipper, {0, 0, 80, 80});
    // Covers that do not count (drawing nothing, to keep the picture plain).
    QQuickItem *faded = place(new QQuickItem, root, {20, 90, 30, 20});
    faded->setOpacity(0.5);
    QQuickItem *hidden = black(root, {60, 90, 30, 20});
    hidden->setVisible(false);
    QQuickItem *scaled = place(new QQuickItem, root, {100, 90, 30, 20});
    scaled->setScale(0.9);
    QQuickItem *drawsNothing = place(new QQuickItem, root, {160, 60, 20, 20});
    canvas->setCovers({plain, overEdge, clipped, faded, hidden, scaled, drawsNothing});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // In the canvas's pixels: what it shows opaque, and what the covers that count hide.
    const QRect area(0, 0, 200, 120);
    const QRegion opaque = QRegion(area) - QRect(0, 100, 20, 20) - QRect(180, 100, 20, 20);
    const auto hiddenBy = [&](std::initializer_list<QQuickItem *> covers) {
        QRegion region;
        for (QQuickItem *cover : covers) {
            QRect rect = cover->mapRectToItem(canvas.get(), QRectF(0, 0, cover->width(), cover->height())).toRect();
            if (cover->parentItem() == clipper)
                rect &= clipper->mapRectToItem(canvas.get(), QRectF(0, 0, 30, 30)).toRect();
            region += rect & area;
        }
        return region;
    };
    double t = 5;
    for (const int step : {0, 1}) {
        SCOPED_TRACE(step == 0 ? "as placed" : "a cover moved");
        if (step == 1)
            plain->setX(70);
        canvas->setBands(MusicVisualizerEngine::bands(t += 0.3, 245, true, QStringLiteral("夜航星|不才"), 32));
        QImage reference(240, 160, QImage::Format_ARGB32_Premultiplied);
        reference.fill(behind);
        QPainter p(&reference);
        p.translate(10, 10);
        canvas->paint(&p);
        p.resetTransform();
        p.setClipping(false);
        for (QQuickItem *cover : {plain, overEdge})
            p.fillRect(QRectF(cover->position(), cover->size()), Qt::black);
        p.fillRect(QRect(120, 20, 30, 30), Qt::black);
        p.end();
        const auto shown = [&] { return view.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
        ASSERT_TRUE(spinUntil([&] { return maxChannelDistance(shown(), reference) <= 2; }, 3000));

        QRegion copied;
        int copiedPixels = 0;
        for (const QRect &part : canvas->shownOpaqueParts()) {
            copied += part;
            copiedPixels += part.width() * part.height();
        }
        EXPECT_EQ(copied, opaque - hiddenBy({plain, overEdge, clipped, drawsNothing}));
        int pixels = 0;
        for (const QRect &r : copied)
            pixels += r.width() * r.height();
        EXPECT_EQ(copiedPixels, pixels) << "copies overlap";
    }
    canvas.reset();
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
}

// A strip low enough to paint in place does not allocate a frame per frame: two
// images take turns, and one painted over shows nothing of its older frame.
TEST(MusicVisualizerCanvas, LowCanvasPaintsOverTwoImagesInTurn)
{
    QQuickWindow view;
    view.setColor(Qt::black);
    view.resize(220, 40);
    auto canvas = std::make_unique<MusicVisualizerCanvas>(view.contentItem());
    canvas->setSize(QSizeF(200, 28));
    canvas->setCompact(true);
    canvas->setTint(QColor(120, 200, 255));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    std::set<qint64> buffers; // the serial number of each image's data
    for (double t = 3; t < 3.8; t += 0.05) {
        const int painted = canvas->paintedFrames();
        canvas->setBands(MusicVisualizerEngine::bands(t, 200, true, QStringLiteral("a|b"), 28));
        ASSERT_TRUE(spinUntil([&] { return canvas->paintedFrames() > painted; }, 3000)) << t;
        buffers.insert(canvas->shownFrame().cacheKey() >> 32);
    }
    EXPECT_LE(buffers.size(), 2U);

    // The last frame, over a frame of loud bars: nothing of those may remain.
    canvas->setBands(MusicVisualizerEngine::bands(0, 0, false, QStringLiteral("a|b"), 28));
    drainEvents();
    QImage reference(200, 28, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::black);
    QPainter p(&reference);
    canvas->paint(&p);
    p.end();
    ASSERT_TRUE(spinUntil(
        [&] {
            return maxChannelDistance(
                       view.grabWindow().copy(0, 0, 200, 28).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                       reference) <= 2;
        },
        3000));
}

// Canvases painted on the pool that ask for frames in the same turn get them in
// the same turn too, so their window draws one frame for all of them, also when
// one of them takes much longer to paint.
TEST(MusicVisualizerCanvas, FramesAskedForTogetherAreShownInOneWindowFrame)
{
    QQuickWindow view;
    view.resize(800, 700);
    std::vector<std::unique_ptr<MusicVisualizerCanvas>> canvases;
    for (const QRectF &rect : {QRectF(0, 0, 200, 120), QRectF(0, 130, 800, 560), QRectF(300, 0, 200, 100)}) {
        auto canvas = std::make_unique<MusicVisualizerCanvas>(view.contentItem());
        canvas->setPosition(rect.topLeft());
        canvas->setSize(rect.size());
        canvas->setGlow(rect.height() > 100);
        canvases.push_back(std::move(canvas));
    }
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // No frame left on its way (one painted late would count as a new one).
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
    };
    ASSERT_TRUE(spinUntil(
        [&] { return std::ranges::all_of(canvases, [](const auto &c) { return c->paintedFrames() > 0; }); }, 3000));
    settle();

    // A window frame that shows some of the new frames but not all of them.
    std::vector<int> before(canvases.size());
    const auto newFrames = [&] {
        std::ptrdiff_t shown = 0;
        for (std::size_t i = 0; i < canvases.size(); ++i)
            shown += canvases[i]->paintedFrames() > before[i];
        return shown;
    };
    int partialFrames = 0;
    QObject::connect(&view, &QQuickWindow::afterRendering, &view, [&] {
        const auto shown = newFrames();
        if (shown > 0 && shown < std::ssize(canvases))
            ++partialFrames;
    });
    for (double t : {5.0, 5.1, 5.2}) {
        for (std::size_t i = 0; i < canvases.size(); ++i)
            before[i] = canvases[i]->paintedFrames();
        for (auto &canvas : canvases)
            canvas->setBands(MusicVisualizerEngine::bands(t, 180, true, QStringLiteral("a|b"), 20));
        ASSERT_TRUE(spinUntil([&] { return newFrames() == std::ssize(canvases); }, 3000));
        settle();
        EXPECT_EQ(partialFrames, 0) << t;
    }
}

TEST(AlbumArtBlurLayer, BlursOncePerArtworkNotPerFrame)
{
    QQuickWindow view;
    view.resize(300, 60);
    auto *layer = new AlbumArtBlurLayer(view.contentItem());
    layer->setSize(QSizeF(300, 60));
    QImage art(64, 64, QImage::Format_RGB32);
    art.fill(Qt::darkCyan);
    layer->setImage(art);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(spinUntil([&] { return layer->renderCount() == 1; }, 3000));
    for (int i = 0; i < 5; ++i) {
        layer->update();
        drainEvents();
    }
    // Repaints blit the cached bitmap; only a new artwork or look renders again.
    EXPECT_EQ(layer->renderCount(), 1);
    QImage other(64, 64, QImage::Format_RGB32);
    other.fill(Qt::darkRed);
    layer->setImage(other);
    ASSERT_TRUE(spinUntil([&] { return layer->renderCount() == 2; }, 3000));
}

} // namespace
