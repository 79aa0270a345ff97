#pragma once

#include <QFutureWatcher>
#include <QImage>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// An application icon at a size in points, clipped to a rounded square (radius
// 0.22 of the size). The bitmap is asked for at twice the size. AppIconView loads
// a missing icon at once on the GUI thread; AsyncAppIconView shows a faint
// placeholder and loads it on the icon queue, keeping the old icon meanwhile.
// Either loads only while visible. When the load finds no icon at all (an icon
// the theme does not have, and no generic one), the generic application glyph
// stands in on a grey square, never an empty one.
class AppIconView : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(qreal size READ iconSize WRITE setIconSize NOTIFY sizeChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(bool showsGlyph READ showsGlyph NOTIFY imageChanged)

public:
    explicit AppIconView(QQuickItem *parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    // Named apart from QQuickItem::size(), which is the item's geometry.
    [[nodiscard]] qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QImage image() const { return m_image; }
    // Loaded, and no icon was found: the glyph is drawn.
    [[nodiscard]] bool showsGlyph() const { return m_image.isNull() && m_loaded && !m_path.isEmpty(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pathChanged();
    void sizeChanged();
    void imageChanged();

protected:
    AppIconView(bool asynchronous, QQuickItem *parent);
    // The finished load's image (null when none was found).
    void setImage(const QImage &image);
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void reload();
    void paintGlyph(QPainter *painter, const QRectF &frame, const QPainterPath &clip) const;

    const bool m_asynchronous;
    QString m_path;
    qreal m_size = 28;
    QImage m_image;
    // The last load for this path and size has finished.
    bool m_loaded = false;
    QFutureWatcher<QImage> m_load;
};

class AsyncAppIconView : public AppIconView {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AsyncAppIconView(QQuickItem *parent = nullptr);
};
