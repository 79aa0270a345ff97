#pragma once

#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The page background: off-white, a faint diagonal tint and a faint green glow
// from the top-trailing corner. Put it behind a page's content.
//
// One opaque picture, painted again only when its size changes. On the software
// renderer a shape node is drawn and handed to the window whole whenever any of
// its pixels is touched, so a glow drawn as a shape made every change on a page
// (a row ticked, a toast fading, a hover) send the whole page to the screen; a
// picture is drawn again only where something over it changed, and, opaque,
// lets the renderer skip what lies beneath it.
class TLContentBackground : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TLContentBackground(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
