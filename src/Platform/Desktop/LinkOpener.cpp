#include "Platform/Desktop/LinkOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace LinkOpener {

void open(const QUrl &url, QObject *context, std::function<void(bool opened)> done)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !url.isValid()) {
        const bool opened = url.isValid() && QDesktopServices::openUrl(url);
        QTimer::singleShot(0, context, [done = std::move(done), opened] { done(opened); });
        return;
    }
    // No parent: a program that quits while the browser xdg-open started still
    // runs leaves both be (a parent would kill xdg-open on its way out).
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    QObject::connect(process, &QProcess::finished, context,
                     [answer](int code, QProcess::ExitStatus status) {
                         (*answer)(status == QProcess::NormalExit && code == 0);
                     });
    // Queued: a start that fails may say so from inside start().
    QObject::connect(
        process, &QProcess::errorOccurred, context,
        [answer](QProcess::ProcessError error) {
            // A start that failed ends here; any other error is followed by `finished`.
            if (error == QProcess::FailedToStart)
                (*answer)(false);
        },
        Qt::QueuedConnection);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
}

} // namespace LinkOpener
