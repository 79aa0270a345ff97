#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

// A main-window page loaded on its own in a window, with the objects it asks for,
// and ways to find its items by object name and click them as a user would.
// For test programs that link the UI library.
struct QmlPage {
    std::unique_ptr<QQuickView> view;
    bool exposed = false;

    QmlPage(QQmlEngine &engine, const QString &file, const QVariantMap &properties, QSize size)
        : view(std::make_unique<QQuickView>(&engine, nullptr))
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(properties);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/") + file));
        view->resize(size);
        view->show();
        exposed = QTest::qWaitForWindowExposed(view.get());
    }

    [[nodiscard]] QQuickItem *root() const { return view->rootObject(); }

    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    // The first item named `child` inside the item named `parent` (rows reuse names).
    QQuickItem *find(const QString &parent, const QString &child = {}) const
    {
        QQuickItem *outer = findIn(root(), parent);
        return child.isEmpty() ? outer : findIn(outer, child);
    }
    // The first visible text item inside `item` showing `text`.
    static QQuickItem *textIn(QQuickItem *item, const QString &text)
    {
        if (!item)
            return nullptr;
        if (item->isVisible() && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = textIn(child, text))
                return found;
        return nullptr;
    }

    [[nodiscard]] QPoint centreOf(const QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const QQuickItem *item) const { QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(item)); }
    // Types the text into the focused item, one key event per character, as an
    // input method would deliver Chinese text.
    void type(const QString &text) const
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(view.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(view.get(), &release);
        }
    }
};
