#include "App/UpdateOutcomeDialog.h"

#include "Platform/SoftwareUpdate/SoftwareUpdater.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace UpdateOutcomeDialog {

namespace {
QPointer<QMessageBox> shown;
}

QMessageBox *show(const UpdateCheckOutcome &outcome)
{
    if (shown)
        shown->close();

    auto *dialog = new QMessageBox;
    dialog->setWindowTitle(QStringLiteral("软件更新"));
    dialog->setWindowModality(Qt::NonModal);
    // The versions come from the feed: never let them be read as markup.
    dialog->setTextFormat(Qt::PlainText);
    switch (outcome.result) {
    case UpdateCheckOutcome::Result::updateAvailable: {
        dialog->setIcon(QMessageBox::Information);
        dialog->setText(
            QStringLiteral("发现新版本 %1\n当前版本为 %2。").arg(outcome.newestVersion, outcome.currentVersion));
        QPushButton *download = dialog->addButton(QStringLiteral("前往下载"), QMessageBox::AcceptRole);
        dialog->addButton(QStringLiteral("稍后"), QMessageBox::RejectRole);
        dialog->setDefaultButton(download);
        const QUrl page = outcome.downloadPage;
        QObject::connect(download, &QPushButton::clicked, dialog, [page] { QDesktopServices::openUrl(page); });
        break;
    }
    case UpdateCheckOutcome::Result::upToDate:
        dialog->setIcon(QMessageBox::Information);
        dialog->setText(QStringLiteral("已是最新版本\n当前版本 %1 已是最新。").arg(outcome.currentVersion));
        dialog->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
        break;
    case UpdateCheckOutcome::Result::failed:
        dialog->setIcon(QMessageBox::Warning);
        dialog->setText(QStringLiteral("检查更新失败\n暂时无法获取更新信息，请稍后再试。"));
        dialog->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
        break;
    }
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    shown = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace UpdateOutcomeDialog
