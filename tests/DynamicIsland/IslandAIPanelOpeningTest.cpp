// The island's AI panel as the open island makes it: between frames, over its
// own surfaces, with the fonts it draws with made ahead while its card shows.
#include "IslandCardHost.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/Motion/SystemReduceMotion.h"
#include "Stores/AIChatEngine.h"

#include <QColor>

#include <algorithm>
#include <functional>

namespace {

// What a loader holds (null while it makes it, or when inactive).
QObject *loaded(const QQuickItem *loader)
{
    return loader ? loader->property("item").value<QObject *>() : nullptr;
}

ChatMessage storedMessage(const char *role, const QString &content)
{
    ChatMessage message;
    message.role = QString::fromLatin1(role);
    message.content = content;
    return message;
}

// With motion: the island grows to the panel's size in a morph, stepped by hand.
class IslandAIPanelOpening : public IslandMadeInSteps {
protected:
    void SetUp() override
    {
        IslandMadeInSteps::SetUp();
        setReduceMotion(false);
    }
    void TearDown() override
    {
        IslandMadeInSteps::TearDown();
        setReduceMotion(true);
    }
    static void setReduceMotion(bool reduce)
    {
        qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0");
        Q_EMIT SystemReduceMotion::instance().desktopValueChanged(reduce);
    }
    // Steps the making until `done`, the bloom's stages coming meanwhile.
    bool makeUntil(const std::function<bool()> &done)
    {
        return spinUntil(
            [&] {
                incubation.step();
                QCoreApplication::processEvents();
                return done();
            },
            10000);
    }
    bool madeAll() const { return incubation.incubatingObjectCount() == 0; }
};

// Opened from its card on a stored chat, the panel is made a step at a time
// between frames once the island has grown to its size: the turn that opens it
// makes none of it, the island's growing none, and no step all of it.
// Meanwhile its history and chat surfaces stand where the panel's will be, in
// their colours, and once whole the panel shows in their place, its chat and
// composer in it.
TEST_F(IslandAIPanelOpening, TheAIPanelIsMadeBetweenFramesAndThenShows)
{
    app.aiChat()->setMessages(
        AIChatEngine::defaultMessages(store.clock.now()) +
        QList<ChatMessage>{storedMessage("user", QStringLiteral("列三件事")),
                           storedMessage("assistant", QStringLiteral("1. 写周报\n2. 回邮件\n3. **整理**桌面"))});
    host({IslandModuleID::aiChat}, &engine);
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    finishMorph();
    ASSERT_TRUE(makeUntil([&] {
        QQuickItem *card = item(QStringLiteral("moduleCard_aiChat"));
        return card && card->property("status").toInt() == 1 /* Loader.Ready */ && madeAll();
    })) << "the AI card was not made";
    QQuickItem *loader = item(QStringLiteral("islandAIPanel"));
    QQuickItem *landing = item(QStringLiteral("islandAIPanelLanding"));
    ASSERT_TRUE(loader && landing);
    ASSERT_FALSE(loader->property("active").toBool());
    EXPECT_FALSE(landing->isVisible());

    app.setIslandPanel(IslandPanelMode::ai);
    drainEvents();
    EXPECT_EQ(loaded(loader), nullptr) << "the panel was made in the turn that opened it";
    // Not started while the island grows to the panel's size: the morph's frames
    // do not wait for its making.
    ASSERT_TRUE(controller->frameAnimator().isRunning());
    for (int step = 0; step < 50; ++step) {
        incubation.step();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(incubation.incubatingObjectCount(), 0) << "made while the island grows";
    EXPECT_TRUE(landing->isVisible());
    finishMorph();
    int steps = 0;
    bool landingShown = true;
    for (; steps < 20000 && !loaded(loader); ++steps) {
        landingShown = landingShown && landing->isVisible();
        incubation.step();
        QCoreApplication::processEvents();
    }
    ASSERT_NE(loaded(loader), nullptr) << "the panel was not made in " << steps << " steps";
    EXPECT_GT(steps, 10) << "made in steps";
    EXPECT_TRUE(landingShown) << "an empty panel showed while it was made";
    EXPECT_FALSE(landing->isVisible());
    auto *panel = qobject_cast<QQuickItem *>(loaded(loader));
    ASSERT_TRUE(panel && panel->isVisible());
    for (const char *name : {"aiMessageList", "aiComposerInput", "aiSendButton"}) {
        QQuickItem *part = item(QString::fromLatin1(name));
        EXPECT_TRUE(part && part->isVisible()) << name;
    }
    EXPECT_TRUE(makeUntil([&] {
        BackgroundWork::pool().waitForDone();
        return madeAll() && !findItems(panel, QStringLiteral("markdownBlock")).isEmpty();
    })) << "the answer is not shown";
    ASSERT_TRUE(spinUntil([&] { return !QQuickTest::qIsPolishScheduled(window()); }));

    // The surfaces shown meanwhile are the panel's own, where and as they are drawn.
    for (const auto &[own, stand] :
         {std::pair{"aiHistorySurface", "aiHistoryLanding"}, std::pair{"aiChatSurface", "aiChatLanding"}}) {
        SCOPED_TRACE(own);
        QQuickItem *surface = item(QString::fromLatin1(own));
        QQuickItem *standIn = item(QString::fromLatin1(stand));
        ASSERT_TRUE(surface && standIn);
        EXPECT_EQ(standIn->mapRectToScene(QRectF(0, 0, standIn->width(), standIn->height())),
                  surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height())));
        EXPECT_EQ(standIn->property("color").value<QColor>(), surface->property("color").value<QColor>());
        EXPECT_EQ(standIn->property("radius").toReal(), surface->property("radius").toReal());
    }
}

// With the AI card in the strip, the open island makes the fonts the AI panel
// draws with ahead of its opening, and lets them go as it closes. A module the
// user has not enabled costs nothing: without the card, neither the open strip
// nor the panel opened from its tab makes them.
TEST_F(IslandCardHost, TheAIPanelsFontsAreMadeAheadOnlyWhileItsCardIsEnabled)
{
    const auto fonts = [&] { return loaded(item(QStringLiteral("islandAIPanelFonts"))); };
    const auto fontsLaidOut = [&] {
        auto *made = qobject_cast<QQuickItem *>(fonts());
        if (!made || !madeWhole(made))
            return false;
        const QList<QQuickItem *> texts = findItems(made, QStringLiteral("aiPanelFont"));
        return !texts.isEmpty() && std::all_of(texts.begin(), texts.end(), [](QQuickItem *text) {
            return text->implicitWidth() > 0 && text->implicitHeight() > 0;
        });
    };
    host({IslandModuleID::aiChat, IslandModuleID::pomodoro});
    ASSERT_TRUE(open(QStringLiteral("aiChat")));
    EXPECT_TRUE(spinUntil(fontsLaidOut)) << "the fonts were not made with the AI card";
    EXPECT_EQ(loaded(item(QStringLiteral("islandAIPanel"))), nullptr) << "made by the panel";
    collapse();
    EXPECT_TRUE(spinUntil([&] { return fonts() == nullptr; })) << "kept with the island closed";

    settings.setEnabledModules({IslandModuleID::pomodoro, IslandModuleID::calendarWeather});
    drainEvents();
    ASSERT_TRUE(open(QStringLiteral("pomodoro")));
    ASSERT_TRUE(open(QStringLiteral("calendarWeather")));
    EXPECT_EQ(fonts(), nullptr) << "made without the AI card";
    app.setIslandPanel(IslandPanelMode::ai);
    ASSERT_TRUE(spinUntil([&] {
        auto *panel = qobject_cast<QQuickItem *>(loaded(item(QStringLiteral("islandAIPanel"))));
        return panel && madeWhole(panel) && panel->isVisible();
    })) << "the AI panel did not open from its tab";
    EXPECT_EQ(fonts(), nullptr) << "made without the AI card";
}

} // namespace
