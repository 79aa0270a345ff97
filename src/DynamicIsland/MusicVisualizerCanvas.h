#pragma once

#include "Services/MusicVisuals/IslandVisualizerStyle.h"
#include "Services/MusicVisuals/MusicVisualizerBands.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws one visualizer frame (MusicVisualizerPainter) in the resolved style and
// one tint, filling the item; with `glow`, the radial glow of the full-size
// backdrop goes underneath. Pure drawing: the frames come from the live and
// preview items built on it, which own the timelines.
class MusicVisualizerCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The stored raw value; anything that names no style draws "mirror".
    Q_PROPERTY(QString style READ styleRaw WRITE setStyleRaw NOTIFY styleChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY glowChanged)
    // Above 0: drawing is clipped to the expanded island's outline with this
    // bottom corner radius.
    Q_PROPERTY(double fusedCornerRadius READ fusedCornerRadius WRITE setFusedCornerRadius NOTIFY glowChanged)

public:
    explicit MusicVisualizerCanvas(QQuickItem *parent = nullptr);

    [[nodiscard]] QString styleRaw() const { return rawValue(m_style); }
    [[nodiscard]] IslandVisualizerStyle style() const { return m_style; }
    void setStyleRaw(const QString &raw);
    [[nodiscard]] QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);
    [[nodiscard]] bool glow() const { return m_glow; }
    void setGlow(bool glow);
    [[nodiscard]] double fusedCornerRadius() const { return m_fusedCornerRadius; }
    void setFusedCornerRadius(double r);

    [[nodiscard]] const MusicVisualizerBands &bands() const { return m_bands; }
    // The glow at full strength, clipped to the outline, as the last frame drew
    // it: rebuilt only when the size, the style, the tint or the outline change.
    [[nodiscard]] const QImage &glowSprite() const { return m_glowSprite; }
    void setBands(MusicVisualizerBands bands);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void styleChanged();
    void tintChanged();
    void compactChanged();
    void glowChanged();

protected:
    virtual void styleWasChanged() {}
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void refreshGlowSprite(QSizeF area);

    IslandVisualizerStyle m_style = IslandVisualizerStyle::mirror;
    QColor m_tint = QColor::fromRgbF(0.42f, 0.36f, 0.95f);
    bool m_compact = false;
    bool m_glow = false;
    double m_fusedCornerRadius = 0;
    MusicVisualizerBands m_bands;
    QImage m_glowSprite;
    bool m_glowSpriteStale = true;
    // A paint was asked for while hidden and skipped: due when shown again.
    bool m_paintWhenShown = false;
};
