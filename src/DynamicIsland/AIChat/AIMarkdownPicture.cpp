#include "AIMarkdownPicture.h"

#include "AIMarkdownDocument.h"
#include "Foundation/Runtime/BackgroundWork.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextDocument>
#include <QThread>

#include <cmath>

namespace {

struct Painted {
    std::shared_ptr<QTextDocument> document;
    QImage image;
    QSizeF size;
};

// Deleted on its own thread, whichever thread lets go of it last. At once where
// it can be: a result still queued when the application ends is let go of while
// Qt holds the lock of the queued events, where posting would wait for good.
std::shared_ptr<QTextDocument> makeDocument()
{
    return {new QTextDocument, [](QTextDocument *document) {
                if (document->thread() == QThread::currentThread())
                    delete document;
                else
                    document->deleteLater();
            }};
}

} // namespace

AIMarkdownPicture::AIMarkdownPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

AIMarkdownPicture::~AIMarkdownPicture() = default;

void AIMarkdownPicture::setHtml(const QString &html)
{
    if (m_html == html)
        return;
    m_html = html;
    Q_EMIT htmlChanged();
    schedule();
}

void AIMarkdownPicture::setPixelSize(qreal size)
{
    if (qFuzzyCompare(m_pixelSize, size))
        return;
    m_pixelSize = size;
    Q_EMIT pixelSizeChanged();
    schedule();
}

void AIMarkdownPicture::setFontWeight(int weight)
{
    if (m_fontWeight == weight)
        return;
    m_fontWeight = weight;
    Q_EMIT fontWeightChanged();
    schedule();
}

void AIMarkdownPicture::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    schedule();
}

void AIMarkdownPicture::setTextWidth(qreal width)
{
    if (qFuzzyCompare(m_textWidth, width))
        return;
    m_textWidth = width;
    Q_EMIT textWidthChanged();
    schedule();
}

void AIMarkdownPicture::componentComplete()
{
    QQuickItem::componentComplete();
    schedule();
}

void AIMarkdownPicture::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // Painted for the screen it shows on.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && data.window))
        schedule();
}

// Properties arrive one by one while QML builds the item: paint once, after them.
void AIMarkdownPicture::schedule()
{
    if (!isComponentComplete() || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            render();
        },
        Qt::QueuedConnection);
}

void AIMarkdownPicture::render()
{
    const quint64 generation = ++m_generation;
    // One paint at a time; the one running starts the next when it ends overtaken.
    if (m_rendering)
        return;
    m_rendering = true;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    QThread *home = thread();
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated,
        [html = m_html, font = QGuiApplication::font(), pixelSize = m_pixelSize, weight = m_fontWeight,
         color = m_color, width = m_textWidth, dpr, home] {
            auto painted = std::make_shared<Painted>();
            painted->document = makeDocument();
            QTextDocument &document = *painted->document;
            AIMarkdownDocument::setUpAsTheTextItem(document, font, pixelSize, weight);
            document.setHtml(html);
            document.setTextWidth(width);
            painted->size = QSizeF(std::ceil(document.size().width()), std::ceil(document.size().height()));
            const QSize pixels = (painted->size * dpr).toSize();
            if (!pixels.isEmpty() && qint64(pixels.width()) * pixels.height() <= kMaxPicturePixels) {
                painted->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                painted->image.setDevicePixelRatio(dpr);
                painted->image.fill(Qt::transparent);
                QPainter painter(&painted->image);
                painter.setRenderHint(QPainter::TextAntialiasing);
                QAbstractTextDocumentLayout::PaintContext context;
                context.palette.setColor(QPalette::Text, color);
                document.documentLayout()->draw(&painter, context);
            }
            document.moveToThread(home);
            return painted;
        },
        [this, generation](const std::shared_ptr<Painted> &painted) {
            m_rendering = false;
            if (generation != m_generation) {
                render();
                return;
            }
            if (painted->image.isNull() && !painted->size.isEmpty()) {
                Q_EMIT tooLarge();
                return;
            }
            m_document = painted->document;
            m_image = painted->image;
            m_imageChanged = true;
            m_contentSize = painted->size;
            setImplicitSize(m_contentSize.width(), m_contentSize.height());
            update();
            Q_EMIT pictureChanged();
        });
}

QString AIMarkdownPicture::linkAt(qreal x, qreal y) const
{
    return m_document ? m_document->documentLayout()->anchorAt(QPointF(x, y)) : QString();
}

QSGNode *AIMarkdownPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(QRectF(QPointF(0, 0), m_contentSize));
    node->setFiltering(QSGTexture::Linear);
    return node;
}
