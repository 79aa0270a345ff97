#pragma once

#include "Models/SidebarItem.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>

class QQmlEngine;

// The main window, made on first use and shown again after the user closed it.
class MainWindowHost : public QObject {
    Q_OBJECT
public:
    explicit MainWindowHost(QQmlEngine &engine, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Shows the window on `page` (re-opening it when closed) and brings it forward.
    void showPage(SidebarItem page);

    [[nodiscard]] QQuickView *window() const { return m_window; }
    [[nodiscard]] SidebarItem page() const { return m_page; }

private:
    QQmlEngine &m_engine;
    QPointer<QQuickView> m_window;
    SidebarItem m_page = SidebarItem::home;
};
