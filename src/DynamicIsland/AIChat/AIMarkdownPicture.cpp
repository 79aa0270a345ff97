/*
 * Lays out a block of HTML away from the GUI thread, paints it into an image and hands that image
 * to the scene graph as a texture. A changed property goes through schedule(), which either shows
 * a kept picture at once or queues one render(). render() copies the inputs into a background job,
 * and the job's result comes back to be cached and passed to apply(), after which
 * updatePaintNode() uploads the image. The cache is shared by all items, while m_generation tells
 * each item whether a finished paint still matches its current inputs.
 */
#include "AIMarkdownPicture.h"

#include "AIMarkdownDocument.h"
#include "Foundation/Runtime/BackgroundWork.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {

// Plain values only, with no document or layout, so it may outlive the thread that filled it. It
// is shared as const between the cache and the items showing it, which is why evicting an entry
// takes nothing off the screen.
struct Painted {
    QImage image;
    QList<AIMarkdownPicture::LinkArea> links;
    QSizeF size;
    QString html; // what it shows, checked on every hit
};
using PaintedPtr = std::shared_ptr<const Painted>;

// Pictures by what they show, so that a table scrolled back into view (its
// delegate made again) shows at once, at its height, instead of a frame later.
// Kept while any picture is on screen and given back a while after the last is
// gone. GUI thread only.
QCache<QString, PaintedPtr> &pictures()
{
    static auto *cache = [] {
        auto *made = new QCache<QString, PaintedPtr>(32 * 1024); // KiB
        // The cache itself is never deleted, so its images are let go here, while the application
        // object still exists.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [made] { made->clear(); });
        return made;
    }();
    return *cache;
}
int g_instances = 0;
constexpr int kReleaseAfterMs = 10'000;

} // namespace

AIMarkdownPicture::AIMarkdownPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    ++g_instances;
}

AIMarkdownPicture::~AIMarkdownPicture()
{
    // The count is checked again after the delay, because a new item may have been made in the
    // meantime and would want the pictures.
    if (--g_instances == 0)
        QTimer::singleShot(kReleaseAfterMs, qApp, [] {
            if (g_instances == 0)
                clearCache();
        });
}

void AIMarkdownPicture::clearCache()
{
    pictures().clear();
}

QString AIMarkdownPicture::pictureKey() const
{
    // The HTML enters as hash and length to keep keys short; showCached() compares the full text,
    // so a collision is a miss and not a wrong picture. The font family goes in last because an
    // earlier place would let a percent sign in it be taken for a marker by the next arg().
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(QString::number(qHash(m_html), 16))
        .arg(m_html.size())
        .arg(m_pixelSize)
        .arg(m_fontWeight)
        .arg(m_color.name(QColor::HexArgb))
        .arg(m_textWidth)
        .arg(devicePixelRatio())
        .arg(m_fontFamily);
}

QFont AIMarkdownPicture::baseFont() const
{
    QFont font = QGuiApplication::font();
    if (!m_fontFamily.isEmpty())
        font.setFamily(m_fontFamily);
    return font;
}

qreal AIMarkdownPicture::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
}

bool AIMarkdownPicture::showCached()
{
    const PaintedPtr *hit = pictures().object(pictureKey());
    if (!hit || (*hit)->html != m_html)
        return false;
    ++m_generation; // a paint still running is for other inputs
    apply(*hit);
    return true;
}

void AIMarkdownPicture::apply(const std::shared_ptr<const void> &shown)
{
    const auto painted = std::static_pointer_cast<const Painted>(shown);
    // The same picture again changes nothing, so no signal or repaint follows. This is the usual
    // end of a queued render() whose picture was already shown.
    if (painted == m_shown)
        return;
    m_shown = painted;
    m_links = painted->links;
    m_image = painted->image;
    m_imageChanged = true;
    m_contentSize = painted->size;
    // Size, links and image are all in place before pictureChanged is emitted, so its handlers
    // read values that belong together.
    setImplicitSize(m_contentSize.width(), m_contentSize.height());
    update();
    Q_EMIT pictureChanged();
}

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

void AIMarkdownPicture::setFontFamily(const QString &family)
{
    if (m_fontFamily == family)
        return;
    m_fontFamily = family;
    Q_EMIT fontFamilyChanged();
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
    // The base call comes first: isComponentComplete() turns true in it, and schedule() does
    // nothing before that.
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
    if (!isComponentComplete() || showCached() || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before rendering, so that a change made from here on can queue another pass.
            m_scheduled = false;
            render();
        },
        Qt::QueuedConnection);
}

void AIMarkdownPicture::render()
{
    if (showCached())
        return;
    // Raised even when a paint is running and this call returns just below: the difference is what
    // tells the running paint that it was overtaken.
    const quint64 generation = ++m_generation;
    // One paint at a time; the one running starts the next when it ends overtaken.
    if (m_rendering)
        return;
    m_rendering = true;
    const qreal dpr = devicePixelRatio();
    const QString key = pictureKey();
    // The job works on copies of the inputs and does not touch the item, whose properties may
    // change meanwhile.
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated,
        [html = m_html, font = baseFont(), pixelSize = m_pixelSize, weight = m_fontWeight, color = m_color,
         width = m_textWidth, dpr] {
            auto painted = std::make_shared<Painted>();
            painted->html = html;
            QTextDocument document;
            AIMarkdownDocument::setUpAsTheTextItem(document, font, pixelSize, weight);
            document.setHtml(html);
            document.setTextWidth(width);
            // Rounded up so that no edge is cut off. A layout of 200.3 by 40.2 becomes 201 by 41,
            // and at a ratio of 1.5 that is 302 by 62 pixels.
            painted->size = QSizeF(std::ceil(document.size().width()), std::ceil(document.size().height()));
            const QSize pixels = (painted->size * dpr).toSize();
            // Both limits are needed: 8192 by 2048 just fits, while 8192 by 4096 passes the side
            // limit but has too many pixels.
            if (!pixels.isEmpty() && pixels.width() <= kMaxPictureSide && pixels.height() <= kMaxPictureSide &&
                qint64(pixels.width()) * pixels.height() <= kMaxPicturePixels) {
                painted->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                // With the ratio set, the painter works in the document's units. The fill is
                // needed because a new QImage starts with undefined pixels.
                painted->image.setDevicePixelRatio(dpr);
                painted->image.fill(Qt::transparent);
                QPainter painter(&painted->image);
                painter.setRenderHint(QPainter::TextAntialiasing);
                QAbstractTextDocumentLayout::PaintContext context;
                context.palette.setColor(QPalette::Text, color);
                document.documentLayout()->draw(&painter, context);
            }
            painted->links = linkAreas(document);
            return painted;
        },
        [this, generation, key](const std::shared_ptr<Painted> &painted) {
            m_rendering = false;
            // An empty document has no image either, but its size is empty too, so it counts as a
            // finished picture and not as too large.
            const bool tooLarge = painted->image.isNull() && !painted->size.isEmpty();
            // Kept even when overtaken, since those inputs may return. The cost is in KiB: 800 by
            // 400 pixels at 4 bytes make 1250, and an empty picture counts as 1. QCache drops an
            // entry costing more than the whole cache at once, but the shared pointer held here
            // still lets it be shown.
            if (!tooLarge)
                pictures().insert(key, new PaintedPtr(painted),
                                  qMax<qsizetype>(1, painted->image.sizeInBytes() / 1024));
            // If a paint began at generation 1 and two more changes raised it to 3, one new paint
            // with the latest inputs covers both. m_rendering is already false here, or render()
            // would return without starting it.
            if (generation != m_generation) {
                render();
                return;
            }
            if (tooLarge) {
                Q_EMIT this->tooLarge();
                return;
            }
            apply(painted);
        });
}

QString AIMarkdownPicture::linkAt(qreal x, qreal y) const
{
    const QPointF point(x, y);
    for (const LinkArea &link : m_links)
        if (link.rect.contains(point))
            return link.href;
    return {};
}

QList<AIMarkdownPicture::LinkArea> AIMarkdownPicture::linkAreas(const QTextDocument &document)
{
    QList<LinkArea> areas;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines || lines->lineCount() == 0)
            continue;
        // The block's lines are placed relative to its layout's position, which
        // the document layout keeps relative to the frame (a table cell) it is in.
        const QPointF origin = layout->blockBoundingRect(block).topLeft() - lines->boundingRect().topLeft();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            // Fragment positions count from the start of the document, line positions from the
            // start of the block. In a block at 100, a link at 112 of length 8 covers 12 to 20; if
            // the first line ends at 15, it yields 12 to 15 there and 15 to 20 on the next.
            const int start = piece.position() - block.position();
            const int end = start + piece.length();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int from = qMax(start, line.textStart());
                const int to = qMin(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(from);
                const qreal x2 = line.cursorToX(to);
                // In right-to-left text the end lies left of the start, hence the smaller x and
                // the absolute width.
                areas.append({QRectF(QPointF(qMin(x1, x2), line.y()) + origin, QSizeF(qAbs(x2 - x1), line.height())),
                              format.anchorHref()});
            }
        }
    }
    return areas;
}

QSGNode *AIMarkdownPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread is blocked, which is why the item's members
    // can be read here without a lock.
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when it gets a new one or goes away. A new node has no
        // texture yet, so the image is uploaded even if it has not changed.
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
