#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 running on its own thread, so code under
// test may block the calling thread while it waits for an answer. It answers
// requests from routes (by path) and records every request it receives, with its
// body (read by Content-Length). Built with Tls::selfSigned it speaks HTTPS with
// a certificate made for the test run, which no client should trust.
class LoopbackHttpServer {
public:
    enum class Tls { none, selfSigned };

    struct Request {
        QByteArray method;
        QString path;
        QByteArray rawQuery;                  // exactly as sent, still percent-encoded
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        // The decoded value of a query item, none when absent ("+" stays "+": only %XX is decoded).
        [[nodiscard]] std::optional<QString> item(const QString &name) const;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool hang = false; // accept the request and never answer
        // Answer with a chunked body that never ends, a chunk a millisecond at most (a fast link).
        bool endless = false;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit LoopbackHttpServer(Tls tls = Tls::none);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    [[nodiscard]] QUrl baseUrl() const;
    // Unrouted paths answer 404.
    void route(const QString &path, Handler handler);
    void route(const QString &path, Response response);
    // Answers the path with `status` and a Location header (as given: absolute or relative).
    void redirect(const QString &path, const QByteArray &location, int status = 302);
    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] QStringList requestedPaths() const;
    void clearRequests();
    // Body bytes written so far to every endless answer.
    [[nodiscard]] qint64 endlessBytesSent() const { return m_endlessBytesSent.load(); }
    // Connections accepted and not yet closed by either side (a request that
    // hangs keeps its connection open until the client closes it).
    [[nodiscard]] int openConnections() const { return m_openConnections.load(); }

    // The bytes of a recorded answer below tests/data/.
    static QByteArray fixture(const QString &relativePath);
    static Response json(const QString &fixturePath, int status = 200);

private:
    Response answer(const Request &request);
    void sendEndlessly(QTcpSocket *socket, const QByteArray &contentType);
    [[nodiscard]] QByteArray locationFor(const QString &path) const;

    Tls m_tls = Tls::none;
    mutable QMutex m_mutex;
    QMap<QString, Handler> m_routes;
    QMap<QString, QByteArray> m_locations;
    QList<Request> m_requests;
    QThread m_thread;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>(); // lives on m_thread
    QTcpServer *m_server = nullptr;                                   // lives on m_thread
    quint16 m_port = 0;
    std::atomic<qint64> m_endlessBytesSent{0};
    std::atomic<int> m_openConnections{0};
};
