#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class Clock;
class QNetworkAccessManager;

// What one request to an AI service may take.
struct AIHttpLimits {
    int deadlineMs = 120'000;               // for the whole request, not only while nothing moves
    qint64 maxReplyBytes = 4 * 1024 * 1024; // an answer of 4096 tokens is far below this
};

// The end of one request: an HTTP status with its body, or a failure below HTTP.
struct AIHttpResult {
    int status = 0;  // 0 when no HTTP answer came
    QByteArray body; // the reply body (any status)
    QString failure; // without an answer: a Chinese description that names no address
    [[nodiscard]] bool answered() const { return status != 0; }
};

// POSTs JSON to the AI services. The requests carry the user's API key, so:
// only https is spoken (plain http only to a loopback address, for tests),
// certificates are checked, a redirect is never followed (it is returned as its
// 3xx status and must not carry the key elsewhere), the whole request has a
// deadline, and a reply larger than the limit is cut off. Failure texts are our
// own and never contain the address, which may hold secrets or account names.
// Lives on the GUI thread; completions run there. A request still pending when
// the transport is destroyed is aborted without its completion.
class AIHttpTransport : public QObject {
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Completion = std::function<void(const AIHttpResult &)>;

    AIHttpTransport(Clock &clock, AIHttpLimits limits = {}, QObject *parent = nullptr);
    ~AIHttpTransport() override;

    void post(const QUrl &url, const Headers &headers, const QByteArray &body, Completion completion);

    [[nodiscard]] static bool isAllowedUrl(const QUrl &url);

private:
    Clock &m_clock;
    AIHttpLimits m_limits;
    QNetworkAccessManager *m_network;
};
