#include "DynamicIsland/IslandQuickNoteModel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Services/Icons/AppIconLoader.h"

#include "IslandCardHost.h"

namespace {

using namespace std::chrono_literals;

// The closed island drops its cards and gives back what they held; what a card
// shows lives in the stores and the settings, so a rebuilt card shows it again.
class IslandGivesBack : public IslandCardHost {
protected:
    QQuickItem *expandedView() const
    {
        QQuickItem *layer = item(QStringLiteral("expandedLayer"));
        return layer ? layer->property("item").value<QQuickItem *>() : nullptr;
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
    // A decoded icon, as the launcher's cards leave them.
    AppIconLoader::cache().insert(QImage(4, 4, QImage::Format_ARGB32), QStringLiteral("/a.desktop@56"));

    // Reopened within the wait, the island finds its view as it was.
    collapse();
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose - 1ms);
    drainEvents();
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    EXPECT_EQ(expandedView(), firstView);

    collapse();
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
    drainEvents();
    EXPECT_EQ(expandedView(), nullptr) << "the cards are dropped";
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

} // namespace
