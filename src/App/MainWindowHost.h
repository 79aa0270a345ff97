#pragma once

#include "Models/SidebarItem.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <optional>

class AppState;
class QQmlEngine;
class ScheduledWork;

// The main window, made on first use and shown again after the user closed it.
// Its page is AppState's selected sidebar item, so whoever changes that changes
// the page, whether the window is open or not. Once the window has stayed closed
// or minimised for a while, its content is dropped and the memory it held given
// back (a closed window goes as well, to be made again where it was); showing it
// again builds the content afresh on the selected page. The
// content has a QML engine of its own, which goes with it: the types, compiled
// pages and script heap of every page visited go too, where an engine shared
// with the island would keep them.
class MainWindowHost : public QObject {
    Q_OBJECT
public:
    // `engine` is the island's: the pages' engine takes its global hot key registry.
    MainWindowHost(QQmlEngine &engine, AppState &appState, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Selects `page` and shows the window on it.
    void showPage(SidebarItem page);
    // Shows the window (re-opening it when closed) on the page last selected and brings it forward.
    // A window not on screen opens where the user left it while that still fits a
    // screen, else centred on the screen under the pointer; never larger than that
    // screen's work area.
    void show();

    // The window, while it exists: one closed for a while is let go with its content.
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    // The page content while it is built, and what its last build reported.
    [[nodiscard]] QQuickItem *rootObject() const { return m_root; }
    [[nodiscard]] const QList<QQmlError> &errors() const { return m_errors; }

private:
    // Size and place the window for showing it; `fresh` ignores where it was.
    void place(bool fresh);
    void makeWindow();
    void buildContent();
    // Deletes the content, then its engine.
    void dropContent();
    void followShown();
    void releaseContent();

    QQmlEngine &m_engine;
    AppState &m_appState;
    QPointer<QQuickWindow> m_window;
    // The content and its engine, while built.
    std::unique_ptr<QQmlEngine> m_pagesEngine;
    QPointer<QQuickItem> m_root;
    QList<QQmlError> m_errors;
    bool m_placedOnce = false;
    // Where the window was when it was let go, for the one made next.
    std::optional<QRect> m_lastGeometry;
    // The frame the placement allowed for; the window manager's own is known
    // only once the window is on screen.
    QMargins m_frameAllowed;
    std::shared_ptr<ScheduledWork> m_release;
};
