#pragma once

#include "Views/TodoKit/TulnTodoStyle.h"
#include "Views/TodoKit/TulnTodoSwipe.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The colours of one todo surface for the kit's QML views: one shared, constant
// instance per surface, handed out by `TulnTodoVisual.palette(style)`.
class TulnTodoPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read through TulnTodoVisual.palette(style)")
    Q_PROPERTY(bool island READ island CONSTANT)
#define CORVANE_TODO_ROLE(name)                                                                                        \
    Q_PROPERTY(QColor name READ name CONSTANT)                                                                         \
public:                                                                                                                \
    [[nodiscard]] QColor name() const                                                                                  \
    {                                                                                                                  \
        return TulnTodoStyle::name(m_style);                                                                           \
    }                                                                                                                  \
                                                                                                                       \
private:
    CORVANE_TODO_ROLE(overdueAccent)
    CORVANE_TODO_ROLE(importantAccent)
    CORVANE_TODO_ROLE(normalAccent)
    CORVANE_TODO_ROLE(titleColor)
    CORVANE_TODO_ROLE(doneTitleColor)
    CORVANE_TODO_ROLE(metaColor)
    CORVANE_TODO_ROLE(rowBackground)
    CORVANE_TODO_ROLE(rowBackgroundHover)
    CORVANE_TODO_ROLE(quickAddBackground)
    CORVANE_TODO_ROLE(sectionTitleColor)
    CORVANE_TODO_ROLE(checkboxCheckColor)
    CORVANE_TODO_ROLE(ringTrack)
    CORVANE_TODO_ROLE(ringNumber)
    CORVANE_TODO_ROLE(accent)
    CORVANE_TODO_ROLE(deleteTint)
    CORVANE_TODO_ROLE(deleteFill)
#undef CORVANE_TODO_ROLE

public:
    // The style is fixed here for the palette's lifetime, which is what lets the role properties
    // be CONSTANT: bindings read them without a change signal.
    explicit TulnTodoPalette(TulnTodoSurfaceStyle style, QObject *parent = nullptr) : QObject(parent), m_style(style) {}
    [[nodiscard]] bool island() const
    {
        return m_style == TulnTodoSurfaceStyle::islandDark;
    }
    [[nodiscard]] TulnTodoSurfaceStyle style() const
    {
        return m_style;
    }

    Q_INVOKABLE QColor checkboxStroke(bool isDone) const
    {
        return TulnTodoStyle::checkboxStroke(m_style, isDone);
    }
    Q_INVOKABLE QColor checkboxFill(bool isDone) const
    {
        return TulnTodoStyle::checkboxFill(m_style, isDone);
    }
    Q_INVOKABLE QColor priorityColor(bool important, bool overdue) const
    {
        return TulnTodoVisual::priorityColor(important ? TodoPriority::important : TodoPriority::normal, overdue,
                                             m_style);
    }

private:
    // Never changed after construction; a setter would leave QML bindings with stale colours,
    // since the properties announce nothing.
    TulnTodoSurfaceStyle m_style;
};

// `TulnTodoVisual` in QML: the palettes and the short day label.
class TulnTodoVisualSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TulnTodoVisual)
    QML_SINGLETON

public:
    // The palettes are both members and QObject children of the singleton. That is sound because
    // members are destroyed before the QObject base, and each takes itself off the child list
    // before the base would delete its children.
    explicit TulnTodoVisualSingleton(QObject *parent = nullptr)
        : QObject(parent), m_mainWindow(TulnTodoSurfaceStyle::mainWindow, this),
          m_islandDark(TulnTodoSurfaceStyle::islandDark, this)
    {
        // Handed to QML from a method: without this the engine would take them over.
        QQmlEngine::setObjectOwnership(&m_mainWindow, QQmlEngine::CppOwnership);
        QQmlEngine::setObjectOwnership(&m_islandDark, QQmlEngine::CppOwnership);
    }

    // Repeated calls with one style return the same pointer. It stays owned by the singleton, so
    // callers must not delete it.
    Q_INVOKABLE TulnTodoPalette *palette(TulnTodoSurface::Style style)
    {
        return style == TulnTodoSurfaceStyle::islandDark ? &m_islandDark : &m_mainWindow;
    }
    // Inside the body the qualified name means the C++ namespace; QML knows this class under that
    // same name.
    Q_INVOKABLE QString shortDayLabel(const QString &dayKey, const QString &todayKey) const
    {
        return TulnTodoVisual::shortDayLabel(dayKey, todayKey);
    }

    // The swipe row's offset for a drag, or NaN when the row stays put.
    Q_INVOKABLE double swipeOffset(double dx, double dy, bool enabled, bool deletable) const
    {
        // NaN compares unequal even to itself, so QML has to test the result with isNaN(). For a
        // deletable row, (150, 10) gives 120, (-150, 10) gives -120 and (10, 40) gives NaN.
        return TulnTodoSwipe::dragOffset(dx, dy, enabled, deletable).value_or(qQNaN());
    }
    // What releasing the swipe row does: 1 completes, -1 deletes, 0 springs back.
    Q_INVOKABLE int swipeRelease(double offset, bool deletable) const
    {
        // The sign follows the swipe's direction: 80 gives 1, and -80 gives -1 for a deletable row
        // but 0 otherwise. There is no default case, so compilers that check enum switches can
        // point out a Release value added later.
        switch (TulnTodoSwipe::release(offset, deletable)) {
        case TulnTodoSwipe::Release::complete:
            return 1;
        case TulnTodoSwipe::Release::remove:
            return -1;
        case TulnTodoSwipe::Release::springBack:
            break;
        }
        return 0;
    }

private:
    // Declared before m_islandDark, matching the order of the constructor's initialisers.
    TulnTodoPalette m_mainWindow;
    TulnTodoPalette m_islandDark;
};
