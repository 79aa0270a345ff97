#include "DynamicIsland/IslandPhotosModel.h"

#include "support/EventLoop.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"

#include <QSemaphore>
#include <QTemporaryDir>

#include <array>
#include <atomic>

#include <gtest/gtest.h>

namespace {

using Presentation = IslandPhotosModel::Presentation;
using A = IslandPhotoAccess;

// What the stage and the controls show, by number of photos and access state.
TEST(IslandPhotosCard, StateTable)
{
    const QString onRect = QStringLiteral("photo.on.rectangle");
    const QString badge = QStringLiteral("photo.badge.exclamationmark");
    const auto button = IslandPhotosModel::AccessButton;
    const auto text = IslandPhotosModel::StatusText;
    const auto pager = IslandPhotosModel::Pager;
    struct Row {
        int count;
        A access;
        Presentation expected;
    };
    const Row rows[] = {
        {0, A::notDetermined, {onRect, QStringLiteral("点击授权"), button, QStringLiteral("授权相册")}},
        {0, A::denied, {badge, QStringLiteral("无相册权限"), button, QStringLiteral("权限被拒")}},
        {0, A::restricted, {badge, QStringLiteral("无相册权限"), text, {}}},
        {0, A::empty, {QStringLiteral("photo"), QStringLiteral("暂无照片"), text, {}}},
        {0, A::authorized, {onRect, QStringLiteral("加载中"), text, {}}},
        {0, A::limited, {onRect, QStringLiteral("加载中"), text, {}}},
        {1, A::notDetermined, {{}, {}, button, QStringLiteral("授权相册")}},
        {1, A::denied, {{}, {}, button, QStringLiteral("权限被拒")}},
        {1, A::authorized, {{}, {}, text, QStringLiteral("照片")}},
        {1, A::limited, {{}, {}, text, QStringLiteral("照片")}},
        {1, A::restricted, {{}, {}, text, QStringLiteral("照片")}},
        {1, A::empty, {{}, {}, text, QStringLiteral("照片")}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(IslandPhotosModel::presentation(row.count, row.access), row.expected)
            << row.count << " " << rawValue(row.access).toStdString();
    for (const A access : allCases<A>())
        for (int count : {2, 8})
            EXPECT_EQ(IslandPhotosModel::presentation(count, access), (Presentation{{}, {}, pager, {}}));
}

// A library whose fetches wait for the test: the n-th fetch returns the ids the
// test hands to call n, when it does.
class ScriptedLibrary final : public PhotoLibrary {
public:
    struct Call {
        QSemaphore go;
        QStringList ids;
    };
    std::array<Call, 16> calls;
    std::atomic<int> entered{0};

    [[nodiscard]] Status authorizationStatus() const override { return Status::authorized; }
    void requestAuthorization(std::function<void(Status)> answer) override { answer(Status::authorized); }
    [[nodiscard]] QList<Asset> fetchRecentImages(int, int) override
    {
        Call &call = calls[entered++];
        call.go.acquire();
        QList<Asset> assets;
        for (const QString &id : call.ids)
            assets.append({id, QImage(4, 4, QImage::Format_RGB32)});
        return assets;
    }
    void release(int call, const QStringList &ids)
    {
        calls[call].ids = ids;
        calls[call].go.release();
    }
};

QStringList ids(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("p%1").arg(i));
    return out;
}

class PhotosCard : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    ScriptedLibrary library;
    IslandPhotosModel model;
    QTemporaryDir emptyFolder;

    void SetUp() override
    {
        model.setAppState(state.get());
        model.setEnvironment({&library, emptyFolder.path(), 320});
        state->settings().setIslandExpanded(true);
    }

    int nextCall = 0;

    // Lets the next fetch answer with `photos` and waits for it to land.
    void answer(const QStringList &photos)
    {
        ASSERT_TRUE(spinUntil([&] { return library.entered > nextCall; }, 5000));
        library.release(nextCall++, photos);
        ASSERT_TRUE(spinUntil([&] { return !model.loadRunning(); }, 5000));
        drainEvents();
    }
    QStringList shown() const
    {
        QStringList out;
        for (const IslandPhotoItem &item : model.photos())
            out.append(item.id);
        return out;
    }
};

// A silent reload with the same photos changes nothing; one with fewer keeps the
// position where it still exists, else moves to the last photo; one photo or
// none ends the enlargement unless a silent reload found the same single photo.
TEST_F(PhotosCard, ReloadsKeepOrClampTheSelectionAndTheEnlargement)
{
    model.appear();
    answer(ids(8));
    model.setSelectedIndex(5);
    model.setZoomed(true);
    model.reload(true);
    answer(ids(8));
    EXPECT_EQ(model.selectedIndex(), 5);
    EXPECT_TRUE(model.zoomed());

    model.reload(true);
    answer(ids(3));
    EXPECT_EQ(model.selectedIndex(), 2);
    EXPECT_TRUE(model.zoomed());

    model.reload(false);
    answer(ids(1));
    EXPECT_FALSE(model.zoomed());
    model.setZoomed(true);
    model.reload(true);
    answer(ids(1));
    EXPECT_TRUE(model.zoomed()) << "the same single photo";

    model.step(+1);
    EXPECT_EQ(model.selectedIndex(), 0);
    model.reload(false);
    answer(ids(8));
    model.setSelectedIndex(7);
    model.step(+1);
    EXPECT_EQ(model.selectedIndex(), 0);
    model.step(-1);
    EXPECT_EQ(model.selectedIndex(), 7);
    model.swipeEnded(-30);
    EXPECT_EQ(model.selectedIndex(), 7);
    model.swipeEnded(-40);
    EXPECT_EQ(model.selectedIndex(), 0);
    model.swipeEnded(40);
    EXPECT_EQ(model.selectedIndex(), 7);
}

// The answer to an older load never replaces a newer one, even when it comes
// last; a timer tick while a load runs starts no second load.
TEST_F(PhotosCard, StaleLoadsAreDroppedAndTicksWaitForTheRunningLoad)
{
    model.appear(); // fetch 0
    ASSERT_TRUE(spinUntil([&] { return library.entered == 1; }, 5000));
    model.refresh(); // fetch 1
    ASSERT_TRUE(spinUntil([&] { return library.entered == 2; }, 5000));
    library.release(1, {QStringLiteral("new")});
    ASSERT_TRUE(spinUntil([&] { return !model.loadRunning(); }, 5000));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("new")});
    EXPECT_FALSE(model.isRefreshing());
    library.release(0, ids(2)); // the older answer comes last
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("new")});

    nextCall = 2;
    model.reload(true); // fetch 2, held
    store.clock.advanceSeconds(45);
    drainEvents();
    EXPECT_TRUE(model.refreshTimerRunning());
    answer(ids(4));
    EXPECT_EQ(shown(), ids(4));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(library.entered, 3) << "the tick started no load";
}

// The silent reload runs every 45 s while the island is expanded and the card
// is shown: collapsing stops it, expanding starts a new one, leaving stops it.
TEST_F(PhotosCard, RefreshTimerRunsOnlyWhileExpandedAndShown)
{
    model.appear();
    answer(ids(2));
    EXPECT_TRUE(model.refreshTimerRunning());
    store.clock.advanceSeconds(44.9);
    EXPECT_FALSE(model.loadRunning());
    store.clock.advanceSeconds(0.1);
    EXPECT_TRUE(model.loadRunning());
    EXPECT_FALSE(model.isRefreshing()) << "silent";
    answer(ids(3));
    EXPECT_EQ(shown(), ids(3));

    state->settings().setIslandExpanded(false);
    EXPECT_FALSE(model.refreshTimerRunning());
    store.clock.advanceSeconds(90);
    EXPECT_FALSE(model.loadRunning());
    state->settings().setIslandExpanded(true);
    EXPECT_TRUE(model.refreshTimerRunning());
    model.disappear();
    EXPECT_FALSE(model.refreshTimerRunning());
    state->settings().setIslandExpanded(false);
    state->settings().setIslandExpanded(true);
    EXPECT_FALSE(model.refreshTimerRunning()) << "not shown";
}

} // namespace
