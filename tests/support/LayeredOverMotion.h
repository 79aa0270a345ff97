#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

// What the software renderer paints again at each frame of `moving`: the items
// of `root`'s tree that draw something, lie over `moving` (painted after it, or
// anywhere in `root` when `moving` is outside it), overlap it and are not drawn
// from a layer, which is an image made again only when its own items change (an
// item's own layer, or a ShaderEffectSource in a shown item that hides its
// source item, the source then drawn from its picture).
// Class and object names, for the failure message; empty when all is layered.
inline QString unlayeredContentOver(QQuickItem *moving, QQuickItem *root)
{
    QStringList out;
    QList<QQuickItem *> pictured;
    const std::function<void(QQuickItem *)> findPictured = [&](QQuickItem *item) {
        if (item->inherits("QQuickShaderEffectSource") && item->property("hideSource").toBool())
            if (auto *source = item->property("sourceItem").value<QQuickItem *>())
                pictured << source;
        if (!item->isVisible() || item->opacity() == 0)
            return;
        for (QQuickItem *child : item->childItems())
            findPictured(child);
    };
    findPictured(root);
    const QRectF area = moving->mapRectToScene(QRectF(0, 0, moving->width(), moving->height()));
    bool over = !root->isAncestorOf(moving);
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (item == moving) {
            over = true;
            return;
        }
        if (!item->isVisible() || item->opacity() == 0)
            return;
        const QObject *layer = item->property("layer").value<QObject *>();
        if (over && ((layer && layer->property("enabled").toBool()) || pictured.contains(item)))
            return; // one image, however much it holds
        if (item->inherits("QQuickShaderEffectSource") || item->inherits("LayerPicture"))
            return; // a layer's image, which the layer's item or a picture places beside itself
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (over && item->flags().testFlag(QQuickItem::ItemHasContents) && rect.intersects(area))
            out << QStringLiteral("%1 %2").arg(QString::fromLatin1(item->metaObject()->className()),
                                               item->objectName());
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *child : children)
            visit(child);
    };
    visit(root);
    return out.join(QStringLiteral(", "));
}
