#include "Platform/Network/BoundedReply.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply), m_reply(reply), m_maxBytes(std::max<qint64>(maxBytes, 0))
{
    // One byte over the cap is enough to tell an answer that is too large.
    reply->setReadBufferSize(m_maxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            cut();
    });
    // Qt hands the size to its network thread only once the request has started
    // there, and a request with a body (a POST) starts without it: it is given
    // again right after the start, before an answer can arrive.
    QMetaObject::invokeMethod(
        this, [this] { m_reply->setReadBufferSize(m_maxBytes + 1); }, Qt::QueuedConnection);
    connect(reply, &QIODevice::readyRead, this, &BoundedReply::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &BoundedReply::readAvailable);
}

void BoundedReply::readAvailable()
{
    if (m_overCap || !m_reply->isOpen())
        return; // an aborted reply is closed
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes)
        cut();
}

void BoundedReply::cut()
{
    if (m_overCap)
        return;
    m_overCap = true;
    m_body = QByteArray();
    Q_EMIT cutOff();
    if (m_reply->isRunning())
        m_reply->abort();
}
