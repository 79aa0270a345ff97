#include "Theme/AppIconView.h"

#include "Services/Icons/AppIconLoader.h"
#include "Theme/SymbolMap.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

AppIconView::AppIconView(QQuickItem *parent) : AppIconView(false, parent) {}

AppIconView::AppIconView(bool asynchronous, QQuickItem *parent)
    : ShownPaintedItem(parent), m_asynchronous(asynchronous)
{
    setImplicitSize(m_size, m_size);
    connect(&m_load, &QFutureWatcher<QImage>::finished, this, [this] {
        if (!m_load.isCanceled())
            setImage(m_load.result());
    });
}

AsyncAppIconView::AsyncAppIconView(QQuickItem *parent) : AppIconView(true, parent) {}

void AppIconView::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    reload();
}

void AppIconView::setIconSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    Q_EMIT sizeChanged();
    reload();
}

void AppIconView::componentComplete()
{
    ShownPaintedItem::componentComplete();
    reload();
}

void AppIconView::itemChange(ItemChange change, const ItemChangeData &value)
{
    ShownPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue)
        reload();
}

void AppIconView::reload()
{
    if (!isComponentComplete())
        return; // QML sets path and size first, then completes
    if (!isVisible())
        return; // loaded when shown: a hidden icon costs no lookup
    const double pixels = m_size * 2;
    if (!m_asynchronous) {
        setImage(AppIconLoader::nsImage(m_path, pixels));
        return;
    }
    if (auto cached = AppIconLoader::cachedImage(m_path, pixels)) {
        m_load.setFuture({}); // a slower load for an older path must not replace it
        setImage(*cached);
        return;
    }
    // The old icon stays until the new one arrives; a glyph for a path without
    // one does not.
    if (m_image.isNull() && m_loaded) {
        m_loaded = false;
        Q_EMIT imageChanged();
        update();
    }
    m_load.setFuture(AppIconLoader::nsImageAsync(m_path, pixels));
}

void AppIconView::setImage(const QImage &image)
{
    m_image = image;
    m_loaded = true;
    Q_EMIT imageChanged();
    update();
}

void AppIconView::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    const QRectF frame((width() - side) / 2, (height() - side) / 2, side, side);
    QPainterPath clip;
    clip.addRoundedRect(frame, m_size * 0.22, m_size * 0.22);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    if (!m_image.isNull())
        painter->drawImage(frame, m_image);
    else if (showsGlyph())
        paintGlyph(painter, frame, clip);
    else
        painter->fillPath(clip, QColor(255, 255, 255, qRound(255 * 0.12)));
}

void AppIconView::paintGlyph(QPainter *painter, const QRectF &frame, const QPainterPath &clip) const
{
    // Grey with a white glyph reads on the island's dark cards and on the light pages alike.
    painter->fillPath(clip, QColor(142, 142, 147));
    QFont font(SymbolMap::fontFamily());
    font.setPixelSize(std::max(1, qRound(frame.height() * 0.62)));
    painter->setFont(font);
    painter->setPen(QColor(255, 255, 255, qRound(255 * 0.92)));
    painter->drawText(frame, Qt::AlignCenter, SymbolMap::glyph(u"app.fill"));
}
