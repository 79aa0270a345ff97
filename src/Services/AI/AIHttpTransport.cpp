#include "Services/AI/AIHttpTransport.h"

#include "Foundation/Runtime/Clock.h"
#include "Platform/Network/BoundedReply.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

const QString kTimedOut = QStringLiteral("请求超时。");
const QString kTooLarge = QStringLiteral("回复过大，已中止。");

QString describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("无法连接服务器。");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("未能找到指定主机名的服务器。");
    case QNetworkReply::TimeoutError:
        return kTimedOut;
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器中断了连接。");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立与服务器的安全连接（证书校验失败）。");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络连接已中断。");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("请求已取消。");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("无法通过代理连接服务器。");
    default:
        return QStringLiteral("网络请求失败（错误 %1）。").arg(int(error));
    }
}

bool isLoopback(const QString &host)
{
    if (host == QStringLiteral("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

AIHttpTransport::AIHttpTransport(Clock &clock, AIHttpLimits limits, QObject *parent)
    : QObject(parent), m_clock(clock), m_limits(limits), m_network(new QNetworkAccessManager(this))
{
}

AIHttpTransport::~AIHttpTransport()
{
    // Replies are children of the manager; their completions must not run now.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        reply->disconnect();
        reply->abort();
    }
}

bool AIHttpTransport::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    return url.scheme() == QStringLiteral("http") && isLoopback(url.host());
}

void AIHttpTransport::post(const QUrl &url, const Headers &headers, const QByteArray &body, Completion completion)
{
    if (!isAllowedUrl(url)) {
        completion({0, {}, QStringLiteral("拒绝通过不安全的连接发送密钥。")});
        return;
    }
    QNetworkRequest request(url);
    // A redirect would carry the Authorization header to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("User-Agent", "Corvane/1.0");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network->post(request, body);
    auto *answer = new BoundedReply(reply, m_limits.maxReplyBytes);
    struct State {
        QString abortReason;
        std::shared_ptr<ScheduledWork> deadline;
    };
    auto state = std::make_shared<State>();
    // Weak: the state holds the deadline, whose work holds this.
    const auto abortWith = [reply, weak = std::weak_ptr<State>(state)](const QString &reason) {
        const std::shared_ptr<State> state = weak.lock();
        if (state && state->abortReason.isEmpty()) {
            state->abortReason = reason;
            reply->abort();
        }
    };
    state->deadline =
        m_clock.schedule(std::chrono::milliseconds(m_limits.deadlineMs), reply, [abortWith] { abortWith(kTimedOut); });
    connect(answer, &BoundedReply::cutOff, reply, [abortWith] { abortWith(kTooLarge); });
    connect(reply, &QNetworkReply::finished, this, [reply, answer, state, completion = std::move(completion)] {
        reply->deleteLater();
        state->deadline->cancel();
        state->deadline.reset();
        if (!state->abortReason.isEmpty()) {
            completion({0, {}, state->abortReason});
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() > 0) {
            completion({status.toInt(), answer->takeBody(), {}});
            return;
        }
        completion({0, {}, describe(reply->error())});
    });
}
