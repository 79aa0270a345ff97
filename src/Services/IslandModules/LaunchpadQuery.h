#pragma once

#include "Models/EnumTable.h"
#include "Models/LaunchableApp.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <string>
#include <vector>

// The launcher's kind filter, as the launchpad panel and the launcher page offer it.
enum class LaunchpadKindFilter { all, folders, apps };

struct LaunchpadKindFilterRow {
    LaunchpadKindFilter value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<LaunchpadKindFilterRow, 3> kLaunchpadKindFilterRows{{
    {LaunchpadKindFilter::all, "all", "所有"},
    {LaunchpadKindFilter::folders, "folders", "文件夹"},
    {LaunchpadKindFilter::apps, "apps", "应用程序"},
}};

template <> struct EnumTraits<LaunchpadKindFilter> {
    static constexpr const auto &rows = kLaunchpadKindFilterRows;
};

// The launcher's sort order.
enum class LaunchpadSortKey { none, name, kind, lastOpened, dateAdded, dateModified, dateCreated, size };

struct LaunchpadSortKeyRow {
    LaunchpadSortKey value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<LaunchpadSortKeyRow, 8> kLaunchpadSortKeyRows{{
    {LaunchpadSortKey::none, "none", "无"},
    {LaunchpadSortKey::name, "name", "名称"},
    {LaunchpadSortKey::kind, "kind", "种类"},
    {LaunchpadSortKey::lastOpened, "lastOpened", "上次打开日期"},
    {LaunchpadSortKey::dateAdded, "dateAdded", "添加日期"},
    {LaunchpadSortKey::dateModified, "dateModified", "修改日期"},
    {LaunchpadSortKey::dateCreated, "dateCreated", "创建日期"},
    {LaunchpadSortKey::size, "size", "大小"},
}};

template <> struct EnumTraits<LaunchpadSortKey> {
    static constexpr const auto &rows = kLaunchpadSortKeyRows;
};

inline QString title(LaunchpadKindFilter v)
{
    return QString::fromUtf8(enumRow(v).title);
}

inline QString title(LaunchpadSortKey v)
{
    return QString::fromUtf8(enumRow(v).title);
}

// Filtering and ordering of the scanned list for the launcher views: an entry is
// kept when its lower-cased name contains the trimmed, lower-cased query and its
// kind passes the filter; the kept entries are then stably sorted by the key
// (names by the user's collation with case ignored, applications before folders,
// dates newest first with missing dates last, sizes largest first).
namespace LaunchpadQuery {

// What a view re-filters on every keystroke, prepared once per scan: the
// lower-cased names, the name order (from ICU collation keys) and the dates as
// numbers, so a query costs one pass and at most one integer sort.
class Index {
public:
    Index() = default;
    explicit Index(QList<LaunchableApp> apps);

    [[nodiscard]] const QList<LaunchableApp> &apps() const { return m_apps; }
    // Positions in apps() of the entries shown, in display order.
    [[nodiscard]] QList<int> apply(QStringView query, LaunchpadKindFilter filter, LaunchpadSortKey sort) const;

private:
    [[nodiscard]] bool passes(int i, QStringView needle, LaunchpadKindFilter filter) const;

    QList<LaunchableApp> m_apps;
    QList<QString> m_lowerNames;
    std::vector<int> m_byName; // positions in name order; equal names keep scan order
    // Per sort key lastOpened...dateCreated: milliseconds, the lowest value when missing.
    std::array<std::vector<qint64>, 4> m_dates;
};

// The same over a plain list (builds an Index each call).
[[nodiscard]] QList<LaunchableApp> apply(const QList<LaunchableApp> &apps, const QString &query,
                                         LaunchpadKindFilter filter, LaunchpadSortKey sort);

} // namespace LaunchpadQuery
