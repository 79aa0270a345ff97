#pragma once

#include <QMenu>

// The tray icon's menu. A menu that pops up on its own (it belongs to no menu bar
// nor window) never sees its entries' shortcuts through Qt's shortcut map, which
// looks for the window of a menu's parent: this one matches them itself while it
// is open, so "Ctrl+Q" quits and "Ctrl+O" opens the main window as the menu says.
class StatusMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
