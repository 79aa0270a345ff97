#include "support/LoopbackHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A key and a self-signed certificate for 127.0.0.1, made once per test program
// with the openssl tool.
QSslConfiguration selfSignedConfiguration()
{
    // The static runs this once, on first use, even if several threads ask together. Key and
    // certificate are read into memory before the temporary folder is removed at the end of the
    // lambda.
    static const QSslConfiguration configuration = [] {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-batch")});
        // A tool that cannot be started or takes over a minute counts as -1, and the test program
        // ends below.
        const int exitCode = openssl.waitForFinished(60'000) ? openssl.exitCode() : -1;
        if (exitCode != 0)
            qFatal("openssl could not make a test certificate");
        QFile keyFile(key);
        QFile certFile(cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
            qFatal("test certificate files missing");
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        c.setLocalCertificate(QSslCertificate(certFile.readAll()));
        // The server does not ask its clients for a certificate.
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        return c;
    }();
    return configuration;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Tls tls) : m_tls(tls)
{
    const QSslConfiguration ssl = tls == Tls::selfSigned ? selfSignedConfiguration() : QSslConfiguration();
    m_thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    // A queued call runs on the thread its receiver lives in, so moving this object is what takes
    // the lambda below to m_thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QSemaphore ready;
    // The server has to be created on the thread that runs its event loop, and its sockets then
    // belong there too. The lambda holds a reference to `ready`, a local of the constructor, so
    // the constructor may not leave before the semaphore is released.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, &ready, ssl] {
            if (m_tls == Tls::selfSigned) {
                auto *server = new QSslServer;
                server->setSslConfiguration(ssl);
                m_server = server;
            } else {
                m_server = new QTcpServer;
            }
            // Port 0 lets the system pick a free one, so test programs running side by side do not
            // collide; the number chosen is read back next.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            // Added to the queue once a TLS server has finished its handshake.
            QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this] {
                while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                    // Each connection has its own buffer, kept alive by the readyRead handler that
                    // captures it.
                    auto buffer = std::make_shared<QByteArray>();
                    ++m_openConnections;
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                        --m_openConnections;
                        socket->deleteLater();
                    });
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                        *buffer += socket->readAll();
                        // A request may arrive in several pieces. Until the blank line that ends
                        // the headers is in the buffer, the handler just waits for the next
                        // readyRead.
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        const QList<QByteArray> lines = buffer->left(end).split('\n');
                        // Stays 0 without a Content-Length header, so such a request is complete
                        // at its blank line. The 15 below is the length of "content-length:". With
                        // the headers ending at 60 and a body of 10, the buffer must hold 60 + 4 +
                        // 10 = 74 bytes.
                        qsizetype bodyLength = 0;
                        for (const QByteArray &line : lines)
                            if (line.toLower().startsWith("content-length:"))
                                bodyLength = line.mid(15).trimmed().toLongLong();
                        if (buffer->size() < end + 4 + bodyLength)
                            return;
                        const QByteArray body = buffer->mid(end + 4, bodyLength);
                        // Emptied before answering, so bytes that arrive later on a connection
                        // left open do not bring the same request up again.
                        buffer->clear();
                        // Lines were split at the newline, so trimmed() removes the carriage
                        // return. "GET /a?x=1 HTTP/1.1" gives the method GET, the path "/a" and
                        // the raw query "x=1". The path is not percent-decoded: a route must be
                        // registered in the form the client sends.
                        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
                        Request request;
                        request.body = body;
                        request.method = requestLine.value(0);
                        const QByteArray target = requestLine.value(1);
                        const qsizetype mark = target.indexOf('?');
                        request.path = QString::fromLatin1(mark < 0 ? target : target.left(mark));
                        request.rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
                        for (qsizetype i = 1; i < lines.size(); ++i) {
                            const qsizetype colon = lines[i].indexOf(':');
                            // Lines without a name before the colon are skipped. Names are stored
                            // in lower case, so look them up that way.
                            if (colon > 0)
                                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                                       lines[i].mid(colon + 1).trimmed());
                        }
                        const Response response = answer(request);
                        // No reply is sent and the socket stays open until the client or the
                        // destructor closes it.
                        if (response.hang)
                            return;
                        // Only the content type of the response is used here; the status sent is
                        // 200.
                        if (response.endless) {
                            sendEndlessly(socket, response.contentType);
                            return;
                        }
                        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
                        out += "Content-Type: " + response.contentType + "\r\n";
                        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                        // Empty unless redirect() named this path, and the header is then left
                        // out.
                        if (const QByteArray location = locationFor(request.path); !location.isEmpty())
                            out += "Location: " + location + "\r\n";
                        out += "Connection: close\r\n\r\n" + response.body;
                        socket->write(out);
                        // Closes only after the pending bytes have been written, so the reply is
                        // not cut short. Each connection thus carries one answered request.
                        socket->disconnectFromHost();
                    });
                    // A TLS socket may hold the request already when it is handed over.
                    if (socket->bytesAvailable() > 0)
                        QMetaObject::invokeMethod(
                            socket, [socket] { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
                }
            });
            ready.release();
        },
        Qt::QueuedConnection);
    ready.acquire();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Server and sockets must be deleted on the thread they live in, and the blocking call waits
    // until that is done. Destroying this object from a handler would therefore deadlock, as
    // handlers run on that same thread.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            // Sockets are children of the server; deleting it closes every connection.
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    // The thread must have finished before the members it uses are destroyed.
    m_thread.wait();
}

void LoopbackHttpServer::sendEndlessly(QTcpSocket *socket, const QByteArray &contentType)
{
    socket->write("HTTP/1.1 200 X\r\nContent-Type: " + contentType + "\r\nTransfer-Encoding: chunked\r\n\r\n");
    // A chunk a millisecond at most (64 MB/s, a fast link's pace), so the
    // server itself holds little. Unpaced, a server on the client's own single
    // CPU keeps the socket full whenever Qt's network thread reads it, and that
    // thread never gets back to its queue: not even to the read buffer size the
    // client set as the request started (which reaches it only that way), so
    // the client reads on without its cap. A remote server cannot outrun the
    // reader like that.
    static const QByteArray chunk = [] {
        // 64 * 1024 is 65536 bytes, so the chunk's size line reads "10000" in hexadecimal. The
        // empty chunk that would end the body is never sent.
        const QByteArray payload(64 * 1024, 'x');
        return QByteArray::number(payload.size(), 16) + "\r\n" + payload + "\r\n";
    }();
    // A child of the socket, so the sending stops when the socket is deleted.
    auto *pace = new QTimer(socket);
    pace->setTimerType(Qt::PreciseTimer);
    QObject::connect(pace, &QTimer::timeout, socket, [this, socket] {
        // A further chunk is written only while less than two are waiting, so this socket's buffer
        // holds less than three even when the client reads slowly.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * chunk.size()) {
            socket->write(chunk);
            // Counts the payload alone, without the chunk's size line and line ends.
            m_endlessBytesSent += 64 * 1024;
        }
    });
    pace->start(1);
}

QUrl LoopbackHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_tls == Tls::selfSigned ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_port));
}

void LoopbackHttpServer::route(const QString &path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, std::move(handler));
}

void LoopbackHttpServer::route(const QString &path, Response response)
{
    // The handler keeps its own copy, so each request to the path gets the same response.
    route(path, [response](const Request &) { return response; });
}

void LoopbackHttpServer::redirect(const QString &path, const QByteArray &location, int status)
{
    // route() locks m_mutex itself, so the lock is taken here only after it has returned. Between
    // the two steps the path would answer without a Location header: set up a redirect before the
    // client asks for it.
    route(path, Response{status, {}, "text/plain", false});
    QMutexLocker lock(&m_mutex);
    m_locations.insert(path, location);
}

QByteArray LoopbackHttpServer::locationFor(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_locations.value(path);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    // The caller gets a copy made under the lock and can go through it while the server records
    // more.
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList LoopbackHttpServer::requestedPaths() const
{
    QStringList paths;
    // In order of arrival and without the query, including paths that were answered with 404.
    for (const Request &request : requests())
        paths.append(request.path);
    return paths;
}

void LoopbackHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

LoopbackHttpServer::Response LoopbackHttpServer::answer(const Request &request)
{
    Handler handler;
    {
        // The lock covers only the recording and the lookup. The handler is copied out and runs
        // unlocked, so it may call route() or requests() itself, and a slow one does not hold up
        // the test's thread. Its own request is already in the list by then.
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        handler = m_routes.value(request.path);
    }
    if (!handler)
        return Response{404, "not found", "text/plain", false};
    return handler(request);
}

QByteArray LoopbackHttpServer::fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test fixture %s", qPrintable(relativePath));
    return file.readAll();
}

LoopbackHttpServer::Response LoopbackHttpServer::json(const QString &fixturePath, int status)
{
    return Response{status, fixture(fixturePath), "application/json; charset=utf-8", false};
}

std::optional<QString> LoopbackHttpServer::Request::item(const QString &name) const
{
    // The query is split before it is decoded, so an encoded separator stays part of its value:
    // "q=a%26b&n=2" gives "a&b" for q. The first match wins. "q=" gives an empty string, an absent
    // name gives nullopt. A plus sign is left as it is, not read as a space.
    for (const QByteArray &pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
    }
    return std::nullopt;
}
