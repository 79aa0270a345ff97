/*
 * Drives the files panel and the shelf card as real QML items and checks what they show against
 * the staging store behind them. ShelfViews builds the application state, the store, a temporary
 * directory and a shown window; its tests write files, drop or add them, wait for the store to
 * finish reading the disk, and only then look items up by object name. The last test uses the full
 * island from IslandCardHost instead and checks the card's geometry while one shelf grows from 1
 * to 12 entries. Event draining matters throughout, since bindings and layout follow the store
 * with a delay.
 */
#include "DynamicIsland/IslandFilesPanelModel.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "support/UrlCatcher.h"

#include "IslandCardHost.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The files panel and the shelf card in a real window over a real store; drops
// are delivered to the window as the platform would deliver them.
struct ShelfViews {
    // The order of the members matters: the application state is built from the preferences and
    // the clock, and the store reference points into it. Destruction runs backwards, so the QML
    // root goes first, while the window, the store and the state it is bound to still exist.
    TempPreferences prefs;
    ManualClock clock;
    std::unique_ptr<AppState> app = makeQuietAppState(*prefs, clock);
    FileStagingStore &staging = *app->staging();
    QTemporaryDir disk;
    QQuickView view;
    std::unique_ptr<QObject> root;

    explicit ShelfViews(const char *file, QSize size)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/") + file));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        QVariantMap props{{"staging", QVariant::fromValue(&staging)}};
        // Only a file with "Panel" in its name is given appState; the shelf card gets the store
        // alone.
        if (QString::fromLatin1(file).contains("Panel"))
            props.insert("appState", QVariant::fromValue(app.get()));
        root.reset(component.createWithInitialProperties(props));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        auto *item = qobject_cast<QQuickItem *>(root.get());
        item->setSize(size);
        // An item made from a component has no visual parent, so without this it would neither be
        // drawn nor receive the window's drag events.
        item->setParentItem(view.contentItem());
        view.resize(size);
        view.show();
        drainEvents();
    }
    // Writes a file of exactly the given size and returns its full path. The QFile closes on
    // return, so the bytes are on disk before a caller stages the path.
    QString file(const QString &name, qint64 size = 10)
    {
        QFile f(disk.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    }
    // Searches depth first through the visual children, starting with the item itself, and returns
    // null when no name matches. Without a start item the search begins at the root.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr)
    {
        QQuickItem *item = from ? from : qobject_cast<QQuickItem *>(root.get());
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(name, child))
                return found;
        return nullptr;
    }
    // Drags the URLs in and drops them in the middle; returns whether the drop was taken.
    bool drop(const QList<QUrl> &urls)
    {
        // The drag events only point at this object, so it has to outlive all of them.
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(view.width() / 2, view.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        if (!enter.isAccepted()) {
            // Refused on entering: the drag passes on and leaves, as on a desktop.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&view, &leave);
            return false;
        }
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &dropEvent);
        drainEvents();
        // An accepted event alone is not enough: a target can accept it and still set the action
        // to ignore.
        return dropEvent.isAccepted() && dropEvent.dropAction() != Qt::IgnoreAction;
    }
    // Waits until the store has no disk reading under way. The assertion leaves only this helper,
    // so on a timeout the test records a failure and goes on.
    void settle()
    {
        ASSERT_TRUE(spinUntil([&] { return !staging.readingDisk(); }));
    }
};

TEST(IslandFilesPanel, DropsStageLocalFilesAndAFullShelfRefusesWithAMessage)
{
    ShelfViews v("IslandFilesPanel.qml", {880, 400});
    EXPECT_TRUE(v.find("filesAuthorize")->isVisible()) << "empty shelf, no folder grant";

    const QString a = v.file("a.txt"), b = v.file("b.png"), c = v.file("c.md");
    EXPECT_TRUE(v.drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)}));
    v.settle();
    ASSERT_EQ(v.staging.count(), 3);
    EXPECT_EQ(v.staging.items()[0].path, c) << "each arrives at the front";
    // This takes the refusal on entering: no drop event is sent, and the count stays at 3.
    EXPECT_FALSE(v.drop({QUrl("https://example.org/a.txt")})) << "remote URLs are not files here";
    EXPECT_EQ(v.staging.count(), 3);
    drainEvents();
    EXPECT_TRUE(v.find("filesGrid")->isVisible());
    QQuickItem *bar = v.find("filesScrollBar");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible()) << "one row of files: nothing to scroll";

    // Adds 125 entries (3 to 127) to the three already there, which makes 128, the count at which
    // the next drop is refused. The paths need no files behind them, as missing entries take up
    // places too.
    for (int i = 3; i < 128; ++i)
        v.staging.add(QStringLiteral("/corvane-missing/f%1.txt").arg(i));
    v.settle();
    drainEvents();
    EXPECT_TRUE(bar->isVisible()) << "a long shelf shows where the view is";
    // Hidden before the refused drop, so the notice seen afterwards must come from that drop.
    EXPECT_FALSE(v.find("filesNotice")->isVisible());
    EXPECT_FALSE(v.drop({QUrl::fromLocalFile(v.file("d.txt"))}));
    EXPECT_EQ(v.staging.count(), 128);
    QQuickItem *notice = v.find("filesNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(v.root->property("notice").toString(), "暂存箱已满");
}

TEST(IslandFilesPanel, OpeningGoesThroughTheDesktopAndAMissingFileCannotBeOpened)
{
    ShelfViews v("IslandFilesPanel.qml", {880, 400});
    UrlCatcher catcher;
    // File URLs now go to the catcher, so no real program is started. The handler holds for the
    // whole process and is taken off again at the end, while the catcher is still alive.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const QString kept = v.file("kept.txt"), gone = v.file("gone.txt");
    v.staging.add(kept);
    // A copy, of which only the id is used later; the current state is looked up in the store
    // again.
    const StagedFile g = *v.staging.add(gone);
    v.settle();
    auto *model = qobject_cast<IslandFilesPanelModel *>(v.root->property("model").value<QObject *>());
    ASSERT_NE(model, nullptr);

    // Removed after the store has settled, so its record still says the file is there.
    QFile::remove(gone);
    model->activate(g.id.toString()); // still recorded as present: tried, and the fresh reading says gone
    v.settle();
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(gone)});
    EXPECT_FALSE(v.staging.item(g.id)->existsOnDisk);
    model->activate(g.id.toString());
    EXPECT_EQ(catcher.opened.size(), 1) << "a missing entry is not opened";

    model->setTypeFilter("missing");
    EXPECT_EQ(model->visibleItems().size(), 1);
    model->setTypeFilter("all");
    // The type filter is back on all, so the query alone picks one of the two entries: the spaces
    // around it and its upper case do not keep it from finding kept.txt.
    model->setQuery("  KEPT ");
    EXPECT_EQ(model->visibleItems().size(), 1);
    QDesktopServices::unsetUrlHandler("file");
}

TEST(IslandFileStagingModule, SizePillMissingCountAndRemainder)
{
    ShelfViews v("IslandFileStagingModule.qml", {168, 220});
    // The number is the text of the pill's first visual child, not of the named item itself.
    EXPECT_EQ(v.find("fileShelfCount")->childItems().front()->property("text").toString(), "0");
    EXPECT_FALSE(v.find("fileShelfSize")->isVisible());

    const QString a = v.file("a.bin", 2048), b = v.file("b.bin", 1024);
    for (const QString &p : {a, b})
        v.staging.add(p);
    // Empty files are present files: they must not count as missing, which the hidden missing pill
    // checks below.
    for (int i = 0; i < 3; ++i)
        v.staging.add(v.file(QStringLiteral("n%1.txt").arg(i), 0));
    v.settle();
    drainEvents();
    EXPECT_TRUE(v.find("fileShelfSize")->isVisible());
    EXPECT_FALSE(v.find("fileShelfMissing")->isVisible());

    QFile::remove(a);
    // New entries go to the front, so the last one is a.bin, the first added. Marking it opened
    // makes the store read it again and find it gone.
    v.staging.markOpened(v.staging.items().back().id, QDateTime::currentDateTimeUtc());
    v.settle();
    drainEvents();
    QQuickItem *missing = v.find("fileShelfMissing");
    EXPECT_TRUE(missing->isVisible());
    EXPECT_EQ(missing->property("value").toString(), "1 失效");
    EXPECT_EQ(v.find("fileShelfSize")->property("value").toString(), v.staging.totalSizeText());
    // Of 2048 + 1024 bytes only b.bin's 1024 remain: a missing file no longer adds to the total.
    EXPECT_EQ(v.staging.totalSizeBytes(), 1024);
}

} // namespace

namespace {

// The shelf card in the real island, as tall as the strip makes it: the three
// newest entries (fewer on a shorter shelf), the rest counted only when there is
// a rest; with four and more, as many rows as the card holds above that line.
// Each part inside the card, none over another; the footer's hint shows where
// there is room for it, below the rest.
class ShelfCardInTheIsland : public IslandCardHost {};

TEST_F(ShelfCardInTheIsland, ShowsTheThreeNewestAndCountsTheRest)
{
    QTemporaryDir dir;
    FileStagingStore &staging = *app.staging();
    host({IslandModuleID::fileStaging});
    ASSERT_TRUE(open(QStringLiteral("fileStaging")));
    QQuickItem *card = item(QStringLiteral("moduleCard_fileStaging"));
    ASSERT_TRUE(card);
    // The parts have different parents, so their edges can only be compared in scene coordinates.
    const auto sceneRect = [](const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // Counts over all rounds: each round adds only the difference, so the shelf grows 1, 2, 3, 4,
    // 12 and is never emptied.
    int staged = 0;
    for (const int entries : {1, 2, 3, 4, 12}) {
        SCOPED_TRACE(entries);
        for (; staged < entries; ++staged) {
            // Names in Latin letters and in Chinese, one of them gone from the disk.
            const QString path = dir.filePath(staged % 2 ? QStringLiteral("季度报告%1.pdf").arg(staged)
                                                         : QStringLiteral("photo-%1.jpg").arg(staged));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000 * (staged + 1), 'x'));
            file.close();
            staging.add(path);
            // The second file is deleted once it is staged, so from the round with two entries on,
            // one row stands for a missing file.
            if (staged == 1) {
                QFile::remove(path);
                staging.refreshAll();
            }
        }
        QList<QQuickItem *> shown;
        // Refills the shown list as a side effect, so the list is only as fresh as the last call.
        const auto rowsShown = [&] {
            shown.clear();
            for (QQuickItem *r : findItems(card, QStringLiteral("fileShelfRow")))
                if (r->isVisible())
                    shown << r;
            return shown.size();
        };
        if (entries <= 3) {
            ASSERT_TRUE(spinUntil([&] { return rowsShown() == entries; }, 2000)) << "rows shown: " << shown.size();
        } else {
            // The left side has to run first, as it refills the list whose size the right side
            // reads.
            ASSERT_TRUE(spinUntil([&] { return rowsShown() >= 2 && shown.size() <= 3; }, 2000));
        }
        // Positions are settled when the window polishes its items; rectangles read earlier could
        // be those of the previous round. The rows are collected again afterwards, as the layout
        // may have changed which are visible.
        ASSERT_TRUE(spinUntil([&] { return !QQuickTest::qIsPolishScheduled(window()); }, 2000));
        rowsShown();
        QQuickItem *remaining = findItem(card, QStringLiteral("fileShelfRemaining"));
        QQuickItem *footer = findItem(card, QStringLiteral("fileShelfFooter"));
        ASSERT_TRUE(remaining && footer);
        EXPECT_EQ(remaining->isVisible(), entries > shown.size());
        if (remaining->isVisible()) {
            // With 12 entries and 3 rows the line must count 9, with 2 rows 10.
            EXPECT_EQ(remaining->property("text").toString(), QStringLiteral("还有 %1 项").arg(entries - shown.size()));
        }
        // The lower edge of the last visible part, moving down the card: each next part must start
        // at or below it, and the final value must still lie inside the card. Hidden parts leave
        // it where it is.
        qreal below = sceneRect(card).top();
        for (QQuickItem *r : shown) {
            EXPECT_GE(sceneRect(r).top(), below);
            below = sceneRect(r).bottom();
        }
        if (remaining->isVisible()) {
            EXPECT_GE(sceneRect(remaining).top(), below);
            below = sceneRect(remaining).bottom();
        }
        if (footer->isVisible()) {
            EXPECT_GE(sceneRect(footer).top(), below) << "over the footer";
            below = sceneRect(footer).bottom();
        }
        EXPECT_LE(below, sceneRect(card).bottom());
        // With one or two entries there must be room for the footer; with more it may be shown or
        // hidden.
        if (entries <= 2) {
            EXPECT_TRUE(footer->isVisible());
        }
    }
}

} // namespace
