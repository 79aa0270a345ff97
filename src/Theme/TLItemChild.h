#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A plain object declared inside an item, which it names as `parent` (the item
// it was declared in, unless set to another). The root of a QML type that stands
// in an item for something made later, such as a popup made when it first
// shows: unlike an Item it takes no room in a layout or in its parent's
// childrenRect, and draws nothing.
class TLItemChild : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *parent READ parentItem WRITE setParentItem RESET resetParentItem NOTIFY parentChanged)

public:
    using QObject::QObject;

    QQuickItem *parentItem() const
    {
        return m_parentSet ? m_parent.data() : qobject_cast<QQuickItem *>(QObject::parent());
    }
    void setParentItem(QQuickItem *item)
    {
        if (m_parentSet && m_parent == item)
            return;
        m_parentSet = true;
        m_parent = item;
        Q_EMIT parentChanged();
    }
    void resetParentItem()
    {
        if (!m_parentSet)
            return;
        m_parentSet = false;
        m_parent = nullptr;
        Q_EMIT parentChanged();
    }

Q_SIGNALS:
    void parentChanged();

private:
    QPointer<QQuickItem> m_parent;
    bool m_parentSet = false;
};
