#pragma once

#include <QByteArray>
#include <QObject>

#include <utility>

class QNetworkReply;

// Reads one network answer within a byte cap. Unless a reply's read buffer is
// bounded, Qt's network thread takes in whatever the peer sends, as fast as it
// comes, whether or not anyone reads it, so a cap checked only on what was read
// acts long after the memory is gone. Here the read buffer is the cap, the body
// is taken on each readyRead, and the reply is aborted as soon as the body (or
// its announced length) passes the cap: however much the peer sends, about
// twice the cap is held at most.
//
// Every network client reads through this. The time limit on the whole answer
// stays with the client, on its own clock: it aborts the reply.
class BoundedReply : public QObject {
    Q_OBJECT
public:
    // Takes over reading `reply` and becomes its child. Connect to the reply's
    // finished() after this: the rest of the body is taken in before it runs.
    BoundedReply(QNetworkReply *reply, qint64 maxBytes);

    // The answer passed the cap and was aborted; its body is gone.
    [[nodiscard]] bool overCap() const { return m_overCap; }
    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }
    // The body read so far: once the reply finished, all of it.
    [[nodiscard]] QByteArray takeBody() { return std::exchange(m_body, {}); }

Q_SIGNALS:
    // Emitted once, when the body or its announced length passes the cap.
    void cutOff();

private:
    void readAvailable();
    void cut();

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    QByteArray m_body;
    bool m_overCap = false;
};
