#include "Services/Policies/NetworkReachability.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace NetworkReachability {

namespace {

std::atomic<int> cachedReachability{int(QNetworkInformation::Reachability::Unknown)};

void follow()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return; // no backend: stays unknown, which reads as online
    QNetworkInformation *info = QNetworkInformation::instance();
    cachedReachability = int(info->reachability());
    QObject::connect(
        info, &QNetworkInformation::reachabilityChanged, info,
        [](QNetworkInformation::Reachability r) { cachedReachability = int(r); }, Qt::DirectConnection);
}

} // namespace

void start()
{
    static QThread *thread = nullptr;
    if (thread)
        return;
    thread = new QThread;
    thread->setObjectName(QStringLiteral("network-reachability"));
    thread->start(QThread::LowPriority);
    auto *context = new QObject;
    context->moveToThread(thread);
    QMetaObject::invokeMethod(context, follow, Qt::QueuedConnection);
    // Stopped when the application object goes, also on paths that never ran its
    // event loop: a process must not exit while the backend is still being loaded.
    qAddPostRoutine([] {
        thread->quit();
        thread->wait();
    });
}

bool isOnline()
{
    return isOnline(QNetworkInformation::Reachability(cachedReachability.load()));
}

bool isOnline(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local: // link-local only: no route out
        return false;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    }
    return true;
}

} // namespace NetworkReachability
