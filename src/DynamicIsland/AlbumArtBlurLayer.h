#pragma once

#include "Services/MusicVisuals/AlbumArtBackdrop.h"

#include <QColor>
#include <QImage>
#include "Theme/ShownPaintedItem.h"
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The artwork layer of AlbumArtBlurBackdrop: blurred artwork, scrim and wash,
// rendered once per artwork, colour, look and size and then only blitted. It keeps
// showing the last artwork after the image goes, so the caller can fade it out.
class AlbumArtBlurLayer : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage in a variant (as QML passes it); anything else is no image.
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // An invalid colour means none.
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY lookChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY lookChanged)
    Q_PROPERTY(double artOpacity READ artOpacity WRITE setArtOpacity NOTIFY lookChanged)
    Q_PROPERTY(double scrimOpacity READ scrimOpacity WRITE setScrimOpacity NOTIFY lookChanged)
    Q_PROPERTY(bool showTintWash READ showTintWash WRITE setShowTintWash NOTIFY lookChanged)
    Q_PROPERTY(double artScale READ artScale WRITE setArtScale NOTIFY lookChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged)
    // Above 0: clipped to the expanded island's outline with this bottom corner
    // radius instead of a rounded rectangle.
    Q_PROPERTY(double fusedCornerRadius READ fusedCornerRadius WRITE setFusedCornerRadius NOTIFY lookChanged)

public:
    explicit AlbumArtBlurLayer(QQuickItem *parent = nullptr);

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] QVariant imageVariant() const { return QVariant::fromValue(m_image); }
    void setImageVariant(const QVariant &image) { setImage(image.value<QImage>()); }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    [[nodiscard]] double blurRadius() const { return m_look.blurRadius; }
    void setBlurRadius(double v);
    [[nodiscard]] double artOpacity() const { return m_look.artOpacity; }
    void setArtOpacity(double v);
    [[nodiscard]] double scrimOpacity() const { return m_look.scrimOpacity; }
    void setScrimOpacity(double v);
    [[nodiscard]] bool showTintWash() const { return m_look.showTintWash; }
    void setShowTintWash(bool v);
    [[nodiscard]] double artScale() const { return m_look.scale; }
    void setArtScale(double v);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double r);
    [[nodiscard]] double fusedCornerRadius() const { return m_fusedRadius; }
    void setFusedCornerRadius(double r);
    [[nodiscard]] const AlbumArtBackdrop::Look &look() const { return m_look; }

    // The layer as drawn over black for an area of `pixels` device pixels:
    // `art` rendered with `look` and washed with `tint` (invalid: none), its
    // outside cleared (the outline when `fusedRadius` is above 0, else a
    // rectangle rounded by `radius`). Safe on any thread.
    [[nodiscard]] static QImage render(const QImage &art, const QColor &tint, QSize pixels, double ratio,
                                       const AlbumArtBackdrop::Look &look, double radius, double fusedRadius);

    // How many times the layer was rendered (the blur ran): for tests and benchmarks.
    [[nodiscard]] int renderCount() const { return m_renderCount; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void lookChanged();

private:
    void setLook(const AlbumArtBackdrop::Look &look);
    template <typename T> void setLookField(T AlbumArtBackdrop::Look::*field, T value)
    {
        AlbumArtBackdrop::Look look = m_look;
        look.*field = value;
        setLook(look);
    }

    QImage m_image;
    QImage m_shownArt; // the last non-null artwork
    QColor m_tint;
    double m_radius = 0;
    double m_fusedRadius = 0;
    AlbumArtBackdrop::Look m_look;
    QImage m_rendered;
    qint64 m_renderedKey = 0;
    QSize m_renderedSize;
    AlbumArtBackdrop::Look m_renderedLook;
    QColor m_renderedTint;
    double m_renderedRadius = 0;
    double m_renderedFusedRadius = 0;
    int m_renderCount = 0;
};
