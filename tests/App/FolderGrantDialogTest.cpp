#include "App/QtFolderChooser.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The folder grant asked for from the island: the dialog belongs to the store,
// blocks nothing, and the island stays open while it shows, so a hover collapse
// cannot take the dialog's asker away while it is up.
TEST(FolderGrantDialog, IsNonModalOwnedByTheStoreAndHoldsTheIslandOpen)
{
    TempPreferences prefs;
    ManualClock clock;
    auto app = makeQuietAppState(*prefs, clock);
    AppSettings &settings = app->settings();
    FileStagingStore &staging = *app->staging();
    auto chooser = std::make_unique<QtFolderChooser>();
    QtFolderChooser &picker = *chooser;
    staging.setFolderChooser(std::move(chooser));
    auto root = std::make_unique<IslandRootViewModel>(*app, clock);

    settings.setExpandMode("hover");
    settings.setIslandExpanded(true);
    root->handleHover(true);
    ASSERT_TRUE(staging.requestDocumentsAccess());
    QFileDialog *dialog = picker.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(dialog->parent(), nullptr) << "no window of the island owns it";
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "授权访问");

    // The pointer goes to the dialog: the island does not collapse under it.
    root->handleHover(false);
    clock.advance(5000ms);
    drainEvents();
    EXPECT_TRUE(settings.islandExpanded());
    // The island's views may go; the dialog stays.
    root.reset();
    EXPECT_TRUE(dialog->isVisible());
    root = std::make_unique<IslandRootViewModel>(*app, clock);
    root->handleHover(true);

    QTemporaryDir disk;
    const QString folder = disk.filePath("Docs");
    QDir().mkpath(folder);
    dialog->setDirectory(folder);
    // As the confirm button does.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_FALSE(staging.folderChooserOpen());
    ASSERT_TRUE(spinUntil([&] { return staging.hasDocumentsAccess(); }));
    EXPECT_EQ(prefs->storedObject(FileStagingStore::kBookmarkKey).toByteArray(), QDir(folder).canonicalPath().toUtf8());

    // Once it is gone, leaving closes the island again.
    root->handleHover(false);
    clock.advance(5000ms);
    drainEvents();
    EXPECT_FALSE(settings.islandExpanded());
}

} // namespace
