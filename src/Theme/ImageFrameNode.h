#pragma once

#include <QRectF>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>

#include <memory>

// The node of an item that shows frames it paints itself: an image node and the
// texture it shows, which the node deletes with itself or when the next frame
// replaces it.
class ImageFrameNode final : public QSGNode {
public:
    explicit ImageFrameNode(QSGImageNode *image) : m_image(image) { appendChildNode(image); }

    [[nodiscard]] bool hasTexture() const { return bool(m_texture); }
    void show(QSGTexture *texture, const QRectF &rect)
    {
        m_image->setTexture(texture);
        m_image->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
        m_texture.reset(texture);
        m_image->setRect(rect);
    }
    void setRect(const QRectF &rect) { m_image->setRect(rect); }

private:
    QSGImageNode *m_image;
    std::unique_ptr<QSGTexture> m_texture;
};
