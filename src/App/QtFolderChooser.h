#pragma once

#include "Platform/Files/FolderChooser.h"

#include <QPointer>

#include <QFileDialog>

// The folder chooser on the desktop: one non-modal Qt file dialog in folder
// mode, built on first use and kept for the chooser's lifetime. It is a plain
// top-level window, so nothing else (the island) is blocked or can take it away.
class QtFolderChooser : public FolderChooser {
    Q_OBJECT
public:
    using FolderChooser::FolderChooser;
    ~QtFolderChooser() override;

    void open(const Request &request) override;
    [[nodiscard]] bool isOpen() const override;

    // The dialog while it exists, for tests that answer it.
    [[nodiscard]] QFileDialog *dialog() const { return m_dialog; }

private:
    QPointer<QFileDialog> m_dialog;
};
