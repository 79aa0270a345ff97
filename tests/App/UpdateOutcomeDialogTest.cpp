#include "App/UpdateOutcomeDialog.h"
#include "Platform/SoftwareUpdate/SoftwareUpdater.h"
#include "support/EventLoop.h"
#include "support/UrlCatcher.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Result = UpdateCheckOutcome::Result;

QAbstractButton *buttonLabelled(QMessageBox *dialog, const QString &label)
{
    for (QAbstractButton *button : dialog->buttons()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

TEST(UpdateOutcomeDialog, OffersTheDownloadPageAndShowsFeedTextAsPlainText)
{
    UpdateCheckOutcome available{Result::updateAvailable, "2026.07.23", "<b>2026.08.01</b>",
                                 QUrl("https://corvane.app/download/2026.08.01")};
    QPointer<QMessageBox> dialog = UpdateOutcomeDialog::show(available);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog->text().contains("<b>2026.08.01</b>")) << dialog->text().toStdString();
    EXPECT_TRUE(dialog->text().contains("2026.07.23"));

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QAbstractButton *download = buttonLabelled(dialog, "前往下载");
    ASSERT_TRUE(download);
    QTest::mouseClick(download, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.opened, QList<QUrl>{available.downloadPage});
    EXPECT_FALSE(dialog->isVisible());
    // No event loop runs the test, so the deletion that a running loop would do is done here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog goes away once closed";
}

TEST(UpdateOutcomeDialog, ALaterOutcomeReplacesTheOpenDialog)
{
    QPointer<QMessageBox> upToDate = UpdateOutcomeDialog::show({Result::upToDate, "2026.07.23", "2026.07.23", {}});
    ASSERT_TRUE(upToDate);
    EXPECT_TRUE(upToDate->text().contains("已是最新版本"));
    EXPECT_FALSE(buttonLabelled(upToDate, "前往下载"));

    QPointer<QMessageBox> failed = UpdateOutcomeDialog::show({Result::failed, "2026.07.23", {}, {}});
    EXPECT_TRUE(failed->text().contains("检查更新失败"));
    EXPECT_TRUE(spinUntil([&] { return upToDate.isNull(); }));
    EXPECT_TRUE(failed->isVisible());
    failed->close();
    EXPECT_TRUE(spinUntil([&] { return failed.isNull(); }));
}

} // namespace
