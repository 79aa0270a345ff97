/*
 * Runs one small scan list through the launchpad query and compares the resulting names in order.
 * Filtering is tested with sorting off and sorting with an empty query, so a failure points at one
 * of the two stages. The list holds equal names in different case, equal sizes and missing dates,
 * which makes tie-breaking visible. The last test fixes the order, raw values and titles of the
 * choices.
 */
#include "Services/IslandModules/LaunchpadQuery.h"

#include <gtest/gtest.h>

namespace {

// One timestamp fills both the opened and the modified date, so those two sort keys must give the
// same order. The added date is left unset, which the sort by that key relies on.
LaunchableApp entry(const QString &name, LaunchableKind kind = LaunchableKind::application,
                    std::optional<qint64> openedSecs = std::nullopt, qint64 size = 0)
{
    LaunchableApp app;
    app.name = name;
    // The size is appended to keep paths distinct, for example /scan/Terminal10. The shared /scan/
    // prefix lets a query prove that paths are not matched.
    app.bundlePath = QStringLiteral("/scan/") + name + QString::number(size);
    app.kind = kind;
    if (openedSecs)
        app.lastOpened = app.dateModified = QDateTime::fromSecsSinceEpoch(*openedSecs);
    app.sizeBytes = size;
    return app;
}

// Keeps the order of the input, so comparing the lists checks sorting as well as membership.
QStringList names(const QList<LaunchableApp> &apps)
{
    QStringList out;
    for (const LaunchableApp &app : apps)
        out.append(app.name);
    return out;
}

constexpr auto folder = LaunchableKind::folder;

// A scan's list in its own (not alphabetical) order, so every key shows its effect.
const QList<LaunchableApp> kScan{
    entry("Terminal", LaunchableKind::application, 300, 10),
    entry("beta", folder, std::nullopt, 50),
    entry("Éclair", LaunchableKind::application, 100, 10),
    entry("Alpha", LaunchableKind::application, std::nullopt, 70),
    entry("Downloads", folder, 200, 10),
    entry("alpha", LaunchableKind::application, 400, 5),
};

TEST(LaunchpadQuery, FiltersByTrimmedLowerCasedNameAndKind)
{
    struct Row {
        QString query;
        LaunchpadKindFilter filter;
        QStringList expected; // scan order (sort none)
    };
    // A query of blanks trims to nothing and lets all entries through. "al" also hits the end of
    // Terminal, so the match is a substring, not a prefix, and "éc" finding Éclair shows that
    // lower-casing reaches beyond ASCII.
    const Row rows[] = {
        {QStringLiteral(" \n\t "), LaunchpadKindFilter::all, names(kScan)},
        {QStringLiteral("  ERMI\n"), LaunchpadKindFilter::all, {"Terminal"}},
        {QStringLiteral("eRmInAl"), LaunchpadKindFilter::all, {"Terminal"}},
        {QStringLiteral("al"), LaunchpadKindFilter::all, {"Terminal", "Alpha", "alpha"}},
        {QStringLiteral("a b"), LaunchpadKindFilter::all, {}}, // inner blanks stay part of the query
        {QStringLiteral("éc"), LaunchpadKindFilter::all, {"Éclair"}},
        {QStringLiteral("/scan"), LaunchpadKindFilter::all, {}}, // the path is never searched
        {QStringLiteral("o"), LaunchpadKindFilter::apps, {}},    // Downloads matches but is a folder
        {QString(), LaunchpadKindFilter::folders, {"beta", "Downloads"}},
        {QString(), LaunchpadKindFilter::apps, {"Terminal", "Éclair", "Alpha", "alpha"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.query.toStdString() + " " + rawValue(r.filter).toStdString());
        EXPECT_EQ(names(LaunchpadQuery::apply(kScan, r.query, r.filter, LaunchpadSortKey::none)), r.expected);
    }
}

TEST(LaunchpadQuery, EverySortKeyIsStableOverTheScanOrder)
{
    struct Row {
        LaunchpadSortKey sort;
        QStringList expected;
    };
    // Sorting by kind puts applications before folders and orders each group by name, not by scan
    // position: Alpha, alpha, Éclair, Terminal, then beta, Downloads. For dates, the seconds 400,
    // 300, 200, 100 give alpha, Terminal, Downloads, Éclair.
    const Row rows[] = {
        {LaunchpadSortKey::none, names(kScan)},
        // Case ignored, accents after the base letter; equal names keep scan order.
        {LaunchpadSortKey::name, {"Alpha", "alpha", "beta", "Downloads", "Éclair", "Terminal"}},
        {LaunchpadSortKey::kind, {"Alpha", "alpha", "Éclair", "Terminal", "beta", "Downloads"}},
        // Newest first; the two without a date last, in scan order.
        {LaunchpadSortKey::lastOpened, {"alpha", "Terminal", "Downloads", "Éclair", "beta", "Alpha"}},
        {LaunchpadSortKey::dateModified, {"alpha", "Terminal", "Downloads", "Éclair", "beta", "Alpha"}},
        // No entry has the date: scan order.
        {LaunchpadSortKey::dateAdded, names(kScan)},
        // Largest first; the three of size 10 in scan order.
        {LaunchpadSortKey::size, {"Alpha", "beta", "Terminal", "Éclair", "Downloads", "alpha"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(rawValue(r.sort).toStdString());
        EXPECT_EQ(names(LaunchpadQuery::apply(kScan, QString(), LaunchpadKindFilter::all, r.sort)), r.expected);
    }
    // An empty scan must pass through both filter and sort without touching an element.
    EXPECT_TRUE(
        LaunchpadQuery::apply({}, QStringLiteral("x"), LaunchpadKindFilter::all, LaunchpadSortKey::name).isEmpty());
}

TEST(LaunchpadQuery, ChoiceListsInTheirOrderWithTitles)
{
    // Raw value and title are joined into one string so that a single comparison catches a changed
    // order, key or label.
    QStringList kinds;
    for (LaunchpadKindFilter f : allCases<LaunchpadKindFilter>())
        kinds << rawValue(f) + "=" + title(f);
    EXPECT_EQ(kinds, QStringList({"all=所有", "folders=文件夹", "apps=应用程序"}));
    QStringList sorts;
    for (LaunchpadSortKey k : allCases<LaunchpadSortKey>())
        sorts << rawValue(k) + "=" + title(k);
    EXPECT_EQ(sorts, QStringList({"none=无", "name=名称", "kind=种类", "lastOpened=上次打开日期", "dateAdded=添加日期",
                                  "dateModified=修改日期", "dateCreated=创建日期", "size=大小"}));
    // Raw values are matched with case: "name" is a key, "Name" yields nothing.
    EXPECT_FALSE(fromRawValue<LaunchpadSortKey>(u"Name"));
}

} // namespace
