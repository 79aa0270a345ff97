#include "App/QtFolderChooser.h"

#include <QFileDialog>

QtFolderChooser::~QtFolderChooser()
{
    delete m_dialog.data();
}

void QtFolderChooser::open(const Request &request)
{
    if (!m_dialog) {
        // No parent: the dialog must not live and die with any window.
        m_dialog = new QFileDialog;
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setFileMode(QFileDialog::Directory);
        // The platform's own dialog could run its own modal loop; ours never does.
        m_dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) {
            if (!folder.isEmpty())
                Q_EMIT chosen(folder);
            else
                Q_EMIT cancelled();
        });
        connect(m_dialog, &QFileDialog::rejected, this, &FolderChooser::cancelled);
        connect(m_dialog, &QFileDialog::finished, this, &FolderChooser::openChanged);
    }
    if (!m_dialog->isVisible()) {
        m_dialog->setWindowTitle(request.message);
        m_dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
        if (!request.startFolder.isEmpty())
            m_dialog->setDirectory(request.startFolder);
        m_dialog->show();
        Q_EMIT openChanged();
    }
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool QtFolderChooser::isOpen() const
{
    return m_dialog && m_dialog->isVisible();
}
