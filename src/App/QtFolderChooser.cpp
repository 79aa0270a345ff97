#include "App/QtFolderChooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

QtFolderChooser::~QtFolderChooser()
{
    delete m_dialog.data();
}

void QtFolderChooser::setIsland(QWindow *island)
{
    m_island = island;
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
        connect(m_dialog, &QFileDialog::finished, this, [this] {
            // The completion list of a typed path is a window of its own: closing
            // the dialog under it would leave it on screen.
            for (QCompleter *completer : m_dialog->findChildren<QCompleter *>())
                if (completer->popup())
                    completer->popup()->hide();
        });
        connect(m_dialog, &QFileDialog::finished, this, &FolderChooser::openChanged);
        m_dialog->installEventFilter(this);
    }
    if (!m_dialog->isVisible()) {
        m_dialog->setWindowTitle(request.message);
        m_dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
        // A start folder that is not there (no Documents folder yet) would leave
        // the dialog in the program's working folder: home is where users look.
        m_dialog->setDirectory(QFileInfo(request.startFolder).isDir() ? request.startFolder : QDir::homePath());
        // Its size wanted before it shows: once shown its hint follows the size it was given.
        m_wanted = m_dialog->sizeHint();
        m_minimum = m_dialog->minimumSizeHint();
        placeDialog();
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

void QtFolderChooser::placeDialog()
{
    if (!m_island || !m_island->isVisible() || !m_island->screen())
        return;
    // Until the dialog has been on screen its frame is not known: a title bar
    // and thin borders.
    QMargins frame = m_dialog->windowHandle() ? m_dialog->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = QMargins(1, 28, 1, 1);
    // The part of the island's window that shows (its shape, where it has one).
    const QRegion shown = m_island->mask();
    const QRect island =
        shown.isEmpty() ? m_island->geometry() : shown.boundingRect().translated(m_island->geometry().topLeft());
    const QRect outer =
        placeBeside(island, m_island->screen()->availableGeometry(), m_wanted.grownBy(frame), m_minimum.grownBy(frame));
    // Where the screen leaves no room beside the island, the dialog joins the
    // island's layer above other windows, so the island cannot cover it. (Not its
    // transient: a window manager gives no keyboard to the transient of a window
    // that takes none.)
    m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint, outer.intersects(island));
    m_dialog->setGeometry(outer.marginsRemoved(frame));
    m_placedFrame = frame;
}

bool QtFolderChooser::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager tells the frame it gives the dialog only once the dialog
    // is on screen; a frame other than the one it was placed with (a taller title
    // bar, a bottom handle) would push its edge off the screen: place it again.
    if (watched == m_dialog && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        m_dialog->isVisible() && m_dialog->windowHandle()) {
        const QMargins frame = m_dialog->windowHandle()->frameMargins();
        if (!frame.isNull() && frame != m_placedFrame)
            QMetaObject::invokeMethod(this, &QtFolderChooser::placeDialog, Qt::QueuedConnection);
    }
    return FolderChooser::eventFilter(watched, event);
}

QRect QtFolderChooser::placeBeside(const QRect &island, const QRect &workArea, QSize wanted, QSize minimum)
{
    static constexpr int gap = 12;
    QRect frame(QPoint(0, 0), wanted.boundedTo(workArea.size()));
    const int top = std::max(island.bottom() + 1 + gap, workArea.top());
    const int roomBelow = workArea.bottom() + 1 - gap - top;
    if (roomBelow >= std::min(minimum.height(), workArea.height()) && roomBelow > 0) {
        frame.setHeight(std::min(frame.height(), roomBelow));
        frame.moveTopLeft(QPoint(island.center().x() - frame.width() / 2, top));
    } else {
        frame.moveCenter(workArea.center());
    }
    frame.moveLeft(std::clamp(frame.left(), workArea.left(), workArea.right() + 1 - frame.width()));
    return frame;
}
