#pragma once

#include "Platform/Files/FolderChooser.h"

#include <QPointer>
#include <QRect>
#include <QWindow>

#include <QFileDialog>

class QWindow;

// The folder chooser on the desktop: one non-modal Qt file dialog in folder
// mode, built on first use and kept for the chooser's lifetime. It is a plain
// top-level window, so nothing else (the island) is blocked or can take it away.
class QtFolderChooser : public FolderChooser {
    Q_OBJECT
public:
    using FolderChooser::FolderChooser;
    ~QtFolderChooser() override;

    // The island stays above other windows, and the dialog is asked for from it:
    // the dialog opens below the island where its screen has room, else above
    // other windows like the island.
    void setIsland(QWindow *island);

    // Where the dialog (`wanted` its size, `minimum` the least it works at, frame
    // included in both) goes beside `island` on a work area: centred below it
    // when it fits there (clear of the area's bottom by the same gap), else centred
    // on the area, in both cases no larger than the area.
    [[nodiscard]] static QRect placeBeside(const QRect &island, const QRect &workArea, QSize wanted, QSize minimum);

    void open(const Request &request) override;
    [[nodiscard]] bool isOpen() const override;

    // The dialog while it exists, for tests that answer it.
    [[nodiscard]] QFileDialog *dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeDialog();

    QPointer<QFileDialog> m_dialog;
    QPointer<QWindow> m_island;
    // The window frame the dialog was last placed with (a guess before the
    // window manager has framed it).
    QMargins m_placedFrame;
    QSize m_wanted;
    QSize m_minimum;
};
