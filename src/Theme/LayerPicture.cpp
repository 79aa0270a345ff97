#include "Theme/LayerPicture.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTextureProvider>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The strips of one picture. Its texture belongs to the layer: held weakly, and
// the strips go with it should it go first.
class PictureNode final : public QSGNode {
public:
    PictureNode() { setFlag(UsePreprocess); }

    void show(QQuickWindow &window, QSGTexture *texture, QSizeF size, qreal dpr, int strips)
    {
        m_texture = texture;
        while (childCount() > strips) {
            QSGNode *last = lastChild();
            removeChildNode(last);
            delete last;
        }
        while (childCount() < strips) {
            QSGImageNode *strip = window.createImageNode();
            strip->setOwnsTexture(false);
            strip->setFiltering(QSGTexture::Nearest);
            appendChildNode(strip);
        }
        m_rects.clear();
        int i = 0;
        for (QSGNode *n = firstChild(); n; n = n->nextSibling(), ++i) {
            const qreal top = std::round(size.height() * i / strips);
            const qreal bottom = std::round(size.height() * (i + 1) / strips);
            const QRectF rect(0, top, size.width(), bottom - top);
            auto *strip = static_cast<QSGImageNode *>(n);
            if (strip->texture() != texture)
                strip->setTexture(texture);
            strip->setSourceRect(QRectF(rect.topLeft() * dpr, rect.size() * dpr));
            m_rects.push_back(rect);
        }
        place();
    }

    // Before each frame that draws it: the layer renders anew what changed in
    // its source, and the strips, which draw straight from the layer, are
    // painted again.
    void preprocess() override
    {
        if (!m_texture) {
            while (QSGNode *n = firstChild()) {
                removeChildNode(n);
                delete n;
            }
            return;
        }
        if (auto *layer = qobject_cast<QSGDynamicTexture *>(m_texture.data()); layer && layer->updateTexture())
            for (QSGNode *n = firstChild(); n; n = n->nextSibling())
                n->markDirty(DirtyMaterial);
        place();
    }

private:
    // A layer with nothing rendered yet (its source not in the scene) draws
    // nothing: no strip then claims its place, nor covers what lies beneath.
    void place()
    {
        const bool rendered = !m_texture->textureSize().isEmpty();
        int i = 0;
        for (QSGNode *n = firstChild(); n; n = n->nextSibling(), ++i) {
            auto *strip = static_cast<QSGImageNode *>(n);
            const QRectF rect = rendered ? m_rects[size_t(i)] : QRectF();
            if (strip->rect() != rect)
                strip->setRect(rect);
        }
    }

    QPointer<QSGTexture> m_texture;
    std::vector<QRectF> m_rects;
};

} // namespace

LayerPicture::LayerPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void LayerPicture::setSource(QQuickItem *layer)
{
    if (layer == m_layer)
        return;
    disconnect(m_layerGone);
    m_layer = layer;
    // The layer's texture goes after the next sync: the strips go in it.
    if (layer)
        m_layerGone = connect(layer, &QObject::destroyed, this, [this] { update(); });
    update();
    Q_EMIT sourceChanged();
}

void LayerPicture::setStrips(int strips)
{
    strips = std::max(strips, 1);
    if (strips == m_strips)
        return;
    m_strips = strips;
    update();
    Q_EMIT stripsChanged();
}

void LayerPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *LayerPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(old);
    QSGTextureProvider *provider = m_layer && m_layer->isTextureProvider() ? m_layer->textureProvider() : nullptr;
    QSGTexture *texture = provider ? provider->texture() : nullptr;
    if (!texture || !window() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new PictureNode;
    node->show(*window(), texture, size(), window()->effectiveDevicePixelRatio(), m_strips);
    return node;
}
