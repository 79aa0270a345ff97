#include "DynamicIsland/IslandQuickNoteModel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Services/Icons/AppIconLoader.h"

#include "IslandCardHost.h"
#include "support/MappedResidency.h"
#include "support/QtPrinters.h"

#include <QMutex>
#include <QQmlEngine>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Qt's object hooks (the ones object inspectors use): called as any QObject is
// made and destroyed, on whatever thread.
extern quintptr qtHookData[];

namespace {

using namespace std::chrono_literals;

// The QObjects made while it exists and still alive.
class NewObjects {
public:
    NewObjects()
    {
        s_current = this;
        m_added = std::exchange(qtHookData[addHook], reinterpret_cast<quintptr>(&added));
        m_removed = std::exchange(qtHookData[removeHook], reinterpret_cast<quintptr>(&removed));
    }
    ~NewObjects()
    {
        qtHookData[addHook] = m_added;
        qtHookData[removeHook] = m_removed;
        s_current = nullptr;
    }
    NewObjects(const NewObjects &) = delete;
    NewObjects &operator=(const NewObjects &) = delete;

    // How many of each class are alive.
    std::map<std::string, int> classes() const
    {
        QMutexLocker lock(&s_lock);
        std::map<std::string, int> counts;
        for (const QObject *object : m_live)
            ++counts[object->metaObject()->className()];
        return counts;
    }

private:
    static constexpr int addHook = 3;
    static constexpr int removeHook = 4;
    static void added(QObject *object)
    {
        QMutexLocker lock(&s_lock);
        if (s_current)
            s_current->m_live.insert(object);
    }
    static void removed(QObject *object)
    {
        QMutexLocker lock(&s_lock);
        if (s_current)
            s_current->m_live.erase(object);
    }
    static inline QMutex s_lock;
    static inline NewObjects *s_current = nullptr;
    quintptr m_added = 0;
    quintptr m_removed = 0;
    std::set<QObject *> m_live;
};

// The closed island drops its cards and gives back what they held; what a card
// shows lives in the stores and the settings, so a rebuilt card shows it again.
class IslandGivesBack : public IslandCardHost {
protected:
    // The quick note's card as built now (its view's shell stays built).
    QQuickItem *expandedView() const
    {
        QQuickItem *card = item(QStringLiteral("moduleCard_quickNote"));
        return card ? card->property("item").value<QQuickItem *>() : nullptr;
    }
    // Closed, its cards dropped and what they held given back.
    void closeAndGiveBack()
    {
        collapse();
        store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
        drainEvents();
        store.clock.advance(IslandWindowController::releaseAfterUnmount);
        drainEvents();
    }
    // Open with every card, closed, dropped and given back; then the script
    // garbage collected and deferred deletes run, as a later give-back would.
    void cycle()
    {
        ASSERT_TRUE(open(QStringLiteral("quickNote")));
        closeAndGiveBack();
        for (int i = 0; i < 2; ++i) {
            controller->panel()->engine()->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            drainEvents();
        }
    }
    QString shownNote() const
    {
        auto *note = cardObject<IslandQuickNoteModel>(QStringLiteral("quickNote"), QStringLiteral("quickNoteModel"));
        return note ? note->plainText() : QStringLiteral("<no card>");
    }
};

TEST_F(IslandGivesBack, DropsTheClosedIslandsCardsAndRebuildsThemWithWhatTheyShowed)
{
    host({IslandModuleID::quickNote, IslandModuleID::pomodoro});
    PomodoroEngine &timer = *app.pomodoro();
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    ASSERT_TRUE(open(QStringLiteral("pomodoro")));
    const QQuickItem *firstView = expandedView();
    ASSERT_NE(firstView, nullptr);
    item(QStringLiteral("quickNoteTextEdit"))->forceActiveFocus();
    type(QStringLiteral("便签draft"));
    timer.start();
    store.clock.advanceSeconds(3);
    // A decoded icon, as the launcher's cards leave them (and only that one:
    // earlier tests in this process may have left theirs).
    AppIconLoader::cache().removeAll();
    AppIconLoader::cache().insert(QImage(4, 4, QImage::Format_ARGB32), QStringLiteral("/a.desktop@56"));

    // Closed, the card is dropped (only the calendar card may stay for a quick
    // reopen); what it held is given back after a further wait.
    collapse();
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
    drainEvents();
    EXPECT_EQ(expandedView(), nullptr) << "the card is dropped";
    EXPECT_EQ(AppIconLoader::cache().count(), 1) << "given back only after a further wait";
    store.clock.advance(IslandWindowController::releaseAfterUnmount);
    drainEvents();
    EXPECT_EQ(AppIconLoader::cache().count(), 0);

    const qint64 remaining = timer.remainingSeconds();
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    ASSERT_TRUE(open(QStringLiteral("pomodoro")));
    EXPECT_EQ(shownNote(), QStringLiteral("便签draft"));
    EXPECT_EQ(timer.phase(), PomodoroPhase::running);
    EXPECT_EQ(timer.remainingSeconds(), remaining);
    const QQuickItem *time = item(QStringLiteral("focusTime"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->property("text").toString(), timer.timeDisplay());
}

// The cards' Chinese text read the font files; their pages are clean copies of
// the files, let go with the rest once the island stayed closed.
TEST_F(IslandGivesBack, LetsGoOfTheFontFilesPagesTheCardsRead)
{
    host({IslandModuleID::quickNote, IslandModuleID::pomodoro});
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    ASSERT_TRUE(open(QStringLiteral("pomodoro")));
    const qint64 open = MappedResidency::residentKbOfFontFiles();
    ASSERT_GT(open, 0);
    closeAndGiveBack();
    EXPECT_EQ(MappedResidency::residentKbOfFontFiles(), 0) << "of " << open << " kB";
}

// What is freed after the give-back (Qt's font cache lets go of the dropped
// cards' fonts over the next seconds) goes back to the system too, while the
// island stays closed, and so do the font pages read again meanwhile.
TEST_F(IslandGivesBack, GivesBackWhatIsFreedLaterWhileItStaysClosed)
{
    host({IslandModuleID::quickNote});
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    closeAndGiveBack();
    // The closed pill lays text out again meanwhile (a size no glyph cache
    // holds), reading font pages back.
    drawTextAtNewSize(QStringLiteral("专注工作 剩余 12:34"), 41);
    const qint64 fontsRead = MappedResidency::residentKbOfFontFiles();
    ASSERT_GT(fontsRead, 0);
    // Blocks freed between blocks that stay: only a trim hands their pages back.
    constexpr std::size_t blockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> freed;
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 64; ++i) {
        freed.emplace_back(new char[blockSize]);
        std::memset(freed.back().get(), 1, blockSize);
        kept.emplace_back(new char[blockSize]);
    }
    // The freed blocks' own pages are what is read: the heap as a whole takes
    // in whatever the event loop (or reading smaps) allocates into their holes
    // once they are free, and so would show them resident again.
    const auto [first, last] = std::minmax_element(freed.cbegin(), freed.cend(),
                                                   [](const auto &a, const auto &b) { return a.get() < b.get(); });
    const MappedResidency::Pages pages(first->get(), last->get() + blockSize);
    const auto residentKb = [&] { return pages.residentKb(); };
    const qint64 held = residentKb();
    ASSERT_GE(held, qint64(64 * blockSize / 1024)) << "written, so resident";
    freed.clear();
    ASSERT_GT(residentKb(), held - 1024) << "freed, still resident";
    store.clock.advance(IslandWindowController::trimAfterFontSweep);
    drainEvents();
    // The trim runs on a thread of its own: wait for what it hands back.
    EXPECT_TRUE(spinUntil([&] { return residentKb() < held - 3 * 1024; }, 20000))
        << residentKb() << " of " << held << " kB";
    EXPECT_EQ(MappedResidency::residentKbOfFontFiles(), 0) << "of " << fontsRead << " kB";
}

// The software renderer draws a card into a layer only while the open or close
// scales it: the closed island, its cards faded out and dropped, keeps none.
TEST_F(IslandGivesBack, TheClosedIslandKeepsNoLayerOfItsCards)
{
    QSet<IslandModuleID> modules;
    for (const IslandModuleID module : allCases<IslandModuleID>())
        modules.insert(module);
    host(modules);
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    closeAndGiveBack();
    const QQuickItem *expanded = item(QStringLiteral("expandedLayer"));
    ASSERT_NE(expanded, nullptr);
    QList<const QQuickItem *> cards;
    int layers = 0;
    const std::function<void(const QQuickItem *)> walk = [&](const QQuickItem *under) {
        if (under->objectName().startsWith(QLatin1String("moduleCard_")))
            cards << under;
        if (under->inherits("QQuickShaderEffectSource"))
            ++layers;
        for (const QQuickItem *child : under->childItems())
            walk(child);
    };
    walk(expanded);
    ASSERT_EQ(cards.size(), modules.size());
    // The fades that close the strip run in real time, each card's its own. A
    // card still being made when the island closed (on a busy machine, the
    // calendar card with its weather picture's layer) is left half made in its
    // place, which Qt's incubator deletes later: the program's event loop does
    // that on its next turn, this one only when told.
    spinUntil(
        [&] {
            controller->panel()->update();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::all_of(cards.cbegin(), cards.cend(),
                               [](const QQuickItem *card) { return card->opacity() == 0; });
        },
        5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QQuickItem *card : std::as_const(cards))
        ASSERT_EQ(card->opacity(), 0) << qPrintable(card->objectName());
    cards.clear();
    layers = 0;
    walk(expanded);
    EXPECT_EQ(layers, 0);
}

// Whatever a card makes goes with the dropped view: what one cycle leaves alive
// (the collapsed pill built again) is all that five leave.
TEST_F(IslandGivesBack, KeepsNoObjectOfTheDroppedCardsOverCycles)
{
    QSet<IslandModuleID> modules;
    for (const IslandModuleID module : allCases<IslandModuleID>())
        modules.insert(module);
    host(modules);
    for (int i = 0; i < 2; ++i)
        cycle();

    std::map<std::string, int> afterOne;
    {
        NewObjects made;
        cycle();
        afterOne = made.classes();
    }
    NewObjects made;
    for (int i = 0; i < 5; ++i)
        cycle();
    // The scene graph's renderers (the window's, each layer's) are made again
    // and released at the window's next sync, which a busy machine may not have
    // reached yet; of everything else five cycles leave no more than one. What
    // goes only at a later time (a file the pool is saving, the layers of dropped
    // items, let go at the window's next sync) is given that time: a leak stays.
    const auto moreThanAfterOne = [&] {
        QStringList more;
        for (const auto &[name, count] : made.classes())
            if (name != "QSGAbstractRenderer" && count > afterOne[name])
                more << QStringLiteral("%1: %2 > %3").arg(QString::fromStdString(name)).arg(count).arg(afterOne[name]);
        return more;
    };
    spinUntil(
        [&] {
            QThreadPool::globalInstance()->waitForDone(50);
            controller->panel()->update();
            controller->panel()->engine()->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return moreThanAfterOne().isEmpty();
        },
        10000);
    EXPECT_EQ(moreThanAfterOne(), QStringList());
}

} // namespace
