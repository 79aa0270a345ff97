#include "IslandCardHost.h"

#include "DynamicIsland/IslandCompactFeed.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "support/MappedResidency.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>

namespace {

// Every QML document and module directory the engine loads, in order.
class LoadRecorder : public QQmlAbstractUrlInterceptor {
public:
    QStringList loaded;
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile || type == JavaScriptFile || type == QmldirFile)
            loaded.append(url.toString());
        return url;
    }
    [[nodiscard]] bool any(const QString &part) const
    {
        return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QString &url) { return url.contains(part); });
    }
};

bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() < 0xA000; });
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->inherits("QQuickText"))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// The real island window (offscreen) as a start builds it: collapsed, idle,
// nothing playing, the focus and music cards among the modules.
class IslandCollapsedStart : public IslandCardHost {
protected:
    LoadRecorder *recorder = new LoadRecorder; // ours: the engine only borrows it
    QQmlEngine engine;
    std::unique_ptr<IslandCompactFeed> feed;

    void SetUp() override
    {
        engine.addUrlInterceptor(recorder);
        host({IslandModuleID::pomodoro, IslandModuleID::musicStream}, &engine);
        feed = std::make_unique<IslandCompactFeed>(app, *controller->compactModel());
        drainEvents();
    }

    // The window goes before the engine it was made with (a member of ours, which
    // would otherwise go first).
    void TearDown() override
    {
        feed.reset();
        controller.reset();
        engine.removeUrlInterceptor(recorder);
        delete recorder;
    }
};

TEST_F(IslandCollapsedStart, LoadsOnlyThePillsViewsUntilTheIslandFirstOpens)
{
    ASSERT_TRUE(recorder->any(QStringLiteral("IslandCompactView.qml")));
    // The open island's views and the music bar, and the modules only they use.
    for (const char *later : {"IslandExpandedView.qml", "IslandCompactMusicBar.qml", "Qt5Compat/", "QtQuick/Controls",
                              "QtQuick/Templates", "QtMultimedia"})
        EXPECT_FALSE(recorder->any(QString::fromLatin1(later))) << later << " loaded with the collapsed pill";

    // Opened, the shell is there with its cards, and again after a close.
    for (int time = 1; time <= 2; ++time) {
        ASSERT_TRUE(open(QStringLiteral("pomodoro"))) << "open " << time;
        EXPECT_TRUE(recorder->any(QStringLiteral("IslandExpandedView.qml")));
        collapse();
        ASSERT_FALSE(settings.islandExpanded());
    }
    EXPECT_TRUE(controller->panel()->errors().isEmpty());
}

// A second after the pill's first frame the open island's shell is built, without
// a card and hidden, so that the first hover finds it; it stays for later hovers
// while the cards come and go with the open island.
TEST_F(IslandCollapsedStart, BuildsTheOpenIslandsShellAheadAndKeepsIt)
{
    QQuickItem *layer = item(QStringLiteral("expandedLayer"));
    ASSERT_TRUE(layer);
    const auto shell = [&] { return layer->property("item").value<QQuickItem *>(); };
    store.clock.advance(std::chrono::milliseconds(999));
    drainEvents();
    EXPECT_FALSE(recorder->any(QStringLiteral("IslandExpandedView.qml"))) << "not before the start has settled";
    store.clock.advance(std::chrono::milliseconds(1));
    // The strip's places are made a turn after the shell itself (on a busy
    // machine the shell may be seen first): both are ready for the first hover.
    const auto place = [&] { return item(QStringLiteral("moduleCard_pomodoro")); };
    ASSERT_TRUE(spinUntil([&] { return shell() != nullptr && place() != nullptr; }, 5000));
    const QPointer<QQuickItem> built = shell();
    EXPECT_FALSE(layer->isVisible());
    // Hidden items get their scene nodes too, and the places' titles read their
    // glyphs as the next frame is drawn: in real time that frame comes long
    // before the settle, so it is drawn here first.
    int frames = 0;
    QObject::connect(layer->window(), &QQuickWindow::frameSwapped, layer, [&] { ++frames; });
    layer->window()->update();
    ASSERT_TRUE(spinUntil([&] { return frames > 0; }));
    // Hidden, it keeps none of the font files' pages its text read as it was built
    // (~5 MB), nor those read as its build settles (here: text laid out at a size
    // no glyph cache holds), once it has settled; the pill drawing meanwhile may
    // read a few back.
    drawTextAtNewSize(QStringLiteral("专注工作 今日日程"), 43);
    const qint64 read = MappedResidency::residentKbOfFontFiles();
    ASSERT_GT(read, 0);
    store.clock.advance(IslandWindowController::settleAfterShellBuilt);
    drainEvents();
    const qint64 settled = MappedResidency::residentKbOfFontFiles();
    EXPECT_LT(settled, 1024);
    EXPECT_LT(settled, read);
    EXPECT_FALSE(place()->property("item").value<QObject *>()) << "no card before the island opens";
    // No card's own file but the default calendar card's: the cards of modules not
    // enabled (the system monitor, the todos) load nothing, and the mirror's camera
    // stays out. So do the panels until one opens and, where no shader effect runs,
    // the graphical effects (and the shader compiler they bring); no shell view uses
    // Qt Quick Controls, and the popups on its templates (tooltips, the calendar's
    // panels) wait for their first show.
    for (const char *unused : {"IslandSystemMonitorModule.qml", "IslandTodosModule.qml", "QtMultimedia",
                               "IslandAIPanel.qml", "IslandAIPanelFonts.qml", "IslandFilesPanel.qml",
                               "IslandLaunchpadPanel.qml", "Qt5Compat/", "QtQuick/Controls", "QtQuick/Templates"})
        EXPECT_FALSE(recorder->any(QString::fromLatin1(unused))) << unused << " loaded with the shell built ahead";

    ASSERT_TRUE(open(QStringLiteral("pomodoro")));
    EXPECT_EQ(shell(), built.data()) << "the first open uses the shell built ahead";
    EXPECT_TRUE(layer->isVisible());
    collapse();
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
    drainEvents();
    EXPECT_EQ(shell(), built.data());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(item(QStringLiteral("moduleCard_pomodoro"))->property("item").value<QObject *>())
        << "the cards go once the island stayed closed";
}

TEST_F(IslandCollapsedStart, TheIdlePillMakesNoText)
{
    // Qt Quick lays a Text out, and loads its font, even while it is hidden or
    // empty (a CJK face is megabytes): the idle pill, which shows no text, makes none.
    QList<QQuickItem *> texts;
    collectTexts(controller->panel()->rootObject(), texts);
    QStringList made;
    for (QQuickItem *text : std::as_const(texts))
        made << text->objectName() + QStringLiteral(": ") + text->property("text").toString();
    EXPECT_TRUE(texts.isEmpty()) << made.join(u'|').toStdString();

    // Shown, the texts are there: the focus timer's label and the guide.
    app.pomodoro()->start();
    settings.setGuideMode(QStringLiteral("always"));
    drainEvents();
    texts.clear();
    collectTexts(controller->panel()->rootObject(), texts);
    QStringList shown;
    for (QQuickItem *text : std::as_const(texts))
        if (text->isVisible() && hasChinese(text->property("text").toString()))
            shown << text->property("text").toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("专注中"))) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
}

} // namespace
