#pragma once

#include <QImage>
#include "Theme/ShownPaintedItem.h"
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The framed tile of AlbumArtThumbnail: the artwork scaled to fill and clipped
// to a circle or a rounded square, else the placeholder gradient, with its thin
// outline and soft shadow. When there is no artwork but the player's application
// exists, `showsAppIcon` tells the QML around it to place the icon instead.
class AlbumArtTile : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage in a variant (as QML passes it); anything else is no image.
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QString fallbackAppPath READ fallbackAppPath WRITE setFallbackAppPath NOTIFY contentChanged)
    Q_PROPERTY(bool showsAppIcon READ showsAppIcon NOTIFY contentChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY shapeChanged)

public:
    // Room left around the tile for its shadow.
    static constexpr double shadowMargin = 8;

    explicit AlbumArtTile(QQuickItem *parent = nullptr);

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] QVariant imageVariant() const { return QVariant::fromValue(m_image); }
    void setImageVariant(const QVariant &image) { setImage(image.value<QImage>()); }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QString fallbackAppPath() const { return m_fallbackAppPath; }
    void setFallbackAppPath(const QString &path);
    [[nodiscard]] bool showsAppIcon() const { return m_showsAppIcon; }
    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double r);
    [[nodiscard]] bool circular() const { return m_circular; }
    void setCircular(bool circular);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void contentChanged();
    void shapeChanged();

private:
    void refreshContent();

    QImage m_image;
    QString m_fallbackAppPath;
    bool m_showsAppIcon = false;
    double m_cornerRadius = 0;
    bool m_circular = false;
};
