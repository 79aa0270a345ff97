#pragma once

#include "Models/StagedFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Turns the first file of the shelf into a text block for the file-summary action.
//
// The shelf holds whatever the user dropped there: a FIFO, a device or a huge
// file must not hang or flood the program. A file is looked at before it is
// opened, only regular files are read, never more than kMaxBytes + 1 bytes, and
// the reading runs off the GUI thread. Only the file's name goes to the service,
// never its path (which tells the user's account name and folders).
namespace AIFileContextLoader {

inline constexpr qint64 kMaxBytes = 24000;
// Lower-case extensions read as text.
[[nodiscard]] const QStringList &textExtensions();

// The file's text, a placeholder line for a file that is too large or not text,
// or none when nothing readable is at the path. Blocks: call it off the GUI thread.
[[nodiscard]] std::optional<QString> loadText(const QString &path);

struct FileContext {
    QString name;
    QString text; // the block sent to the model
};

// The first shelf entry marked as an existing file (not a folder), loaded.
// Blocks: call it off the GUI thread.
[[nodiscard]] std::optional<FileContext> firstStagedFileContext(const QList<StagedFile> &items);

// As firstStagedFileContext, read on a worker thread; the completion runs on
// `context`'s thread and is dropped when `context` is gone.
void loadFirstStagedFileContext(const QList<StagedFile> &items, QObject *context,
                                std::function<void(std::optional<FileContext>)> completion);

} // namespace AIFileContextLoader
