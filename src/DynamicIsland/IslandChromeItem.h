#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The island's background, drawn inside the fused top outline: the solid look
// (deep fill, aurora gradient, a lagoon glow from the bottom-leading corner) or
// the frosted look. X11 has no behind-window blur, so "blur" draws the frosted
// look's tint layers over a translucent base. Painted on the raster pool
// (RasterPool): the island repaints it at every step of its morph.
class IslandChromeItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(IslandPanelChrome)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(bool blurActive READ blurActive WRITE setBlurActive NOTIFY blurActiveChanged)
    Q_PROPERTY(
        double bottomCornerRadius READ bottomCornerRadius WRITE setBottomCornerRadius NOTIFY bottomCornerRadiusChanged)

public:
    explicit IslandChromeItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QString style() const { return m_style; }
    void setStyle(const QString &style);
    [[nodiscard]] bool blurActive() const { return m_blurActive; }
    void setBlurActive(bool on);
    [[nodiscard]] double bottomCornerRadius() const { return m_radius; }
    void setBottomCornerRadius(double r);

    // The background over what `painter` holds, filling `area`.
    void paint(QPainter &painter, QSizeF area) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void styleChanged();
    void blurActiveChanged();
    void bottomCornerRadiusChanged();

private:
    QString m_style = QStringLiteral("solid");
    bool m_blurActive = false;
    double m_radius = 30;
};
