#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// An application icon at a size in points, clipped to a rounded square (radius
// 0.22 of the size). The bitmap is asked for at twice the size. AppIconView loads
// a missing icon at once on the GUI thread; AsyncAppIconView shows a faint
// placeholder and loads it on the icon queue, keeping the old icon meanwhile.
// Either loads only while visible.
class AppIconView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(qreal size READ iconSize WRITE setIconSize NOTIFY sizeChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit AppIconView(QQuickItem *parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    // Named apart from QQuickItem::size(), which is the item's geometry.
    [[nodiscard]] qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QImage image() const { return m_image; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pathChanged();
    void sizeChanged();
    void imageChanged();

protected:
    AppIconView(bool asynchronous, QQuickItem *parent);
    void setImage(const QImage &image);
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void reload();

    const bool m_asynchronous;
    QString m_path;
    qreal m_size = 28;
    QImage m_image;
    QFutureWatcher<QImage> m_load;
};

class AsyncAppIconView : public AppIconView {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AsyncAppIconView(QQuickItem *parent = nullptr);
};
