#pragma once

#include "Models/SidebarItem.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>

class AppState;
class QQmlEngine;

// The main window, made on first use and shown again after the user closed it.
// Its page is AppState's selected sidebar item, so whoever changes that changes
// the page, whether the window is open or not.
class MainWindowHost : public QObject {
    Q_OBJECT
public:
    MainWindowHost(QQmlEngine &engine, AppState &appState, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Selects `page` and shows the window on it.
    void showPage(SidebarItem page);
    // Shows the window (re-opening it when closed) on the page last selected and brings it forward.
    void show();

    [[nodiscard]] QQuickView *window() const { return m_window; }

private:
    QQmlEngine &m_engine;
    AppState &m_appState;
    QPointer<QQuickView> m_window;
};
