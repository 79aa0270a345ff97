#pragma once

#include "Models/EnumTable.h"
#include "Models/StagedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The kind filter of the files panel, in the order the panel offers it.
enum class StagingTypeFilter { all, folders, files, images, documents, missing };

struct StagingTypeFilterRow {
    StagingTypeFilter value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<StagingTypeFilterRow, 6> kStagingTypeFilterRows{{
    {StagingTypeFilter::all, "all", "所有"},
    {StagingTypeFilter::folders, "folders", "文件夹"},
    {StagingTypeFilter::files, "files", "文件"},
    {StagingTypeFilter::images, "images", "图片"},
    {StagingTypeFilter::documents, "documents", "文档"},
    {StagingTypeFilter::missing, "missing", "丢失"},
}};

template <> struct EnumTraits<StagingTypeFilter> {
    static constexpr const auto &rows = kStagingTypeFilterRows;
};

inline QString title(StagingTypeFilter v)
{
    return QString::fromUtf8(enumRow(v).title);
}

// How the file shelf's list is searched and narrowed, and which symbol stands
// for a shelved file. Everything works on the facts the shelf recorded: the
// disk is read by the shelf's store, off the GUI thread, never while filtering
// or drawing.
namespace StagingPathHelper {

// The fixed location path the files panel shows.
[[nodiscard]] QStringList breadcrumbSegments();

// Whether the entry counts as a folder: the recorded flag of an entry that
// exists, else the missing-path guess of its path.
[[nodiscard]] bool isDirectory(const StagedFile &file);

// Items whose lower-cased name or path contains the trimmed, lower-cased query
// (a blank query keeps all), narrowed by the filter; input order kept.
[[nodiscard]] QList<StagedFile> filtered(const QList<StagedFile> &items, const QString &query,
                                         StagingTypeFilter filter);

// The symbol name for a shelved file (a missing one shows a warning sign).
[[nodiscard]] QString iconName(const StagedFile &file);

[[nodiscard]] bool shouldAcceptDrop(qint64 conformingProviderCount);

} // namespace StagingPathHelper
