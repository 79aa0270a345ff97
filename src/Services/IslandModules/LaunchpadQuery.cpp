/*
 * Filters and orders a list of launchable entries by working on positions rather than on the
 * entries themselves. The Index constructor does the costly part once: lower-cased names, a name
 * order and one column of numbers for each date key. Index::apply then only reads these, so it can
 * be called repeatedly with different queries. The free apply builds a temporary Index and copies
 * the chosen entries out.
 */
#include "Services/IslandModules/LaunchpadQuery.h"

#include "Foundation/Text/LocalizedCompare.h"
#include "Foundation/Text/UnicodeText.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace LaunchpadQuery {
namespace {

// A key without a case of its own gives lastOpened, so pass only keys from kDateKeys; name or size
// would silently be answered with a date.
const std::optional<QDateTime> &dateOf(const LaunchableApp &app, LaunchpadSortKey sort)
{
    switch (sort) {
    case LaunchpadSortKey::dateAdded:
        return app.dateAdded;
    case LaunchpadSortKey::dateModified:
        return app.dateModified;
    case LaunchpadSortKey::dateCreated:
        return app.dateCreated;
    default:
        return app.lastOpened;
    }
}

// A key's place here is also its column in m_dates, both when the constructor fills the columns
// and when apply looks one up. A new date key needs a longer m_dates and a case in dateOf as well.
constexpr std::array kDateKeys{LaunchpadSortKey::lastOpened, LaunchpadSortKey::dateAdded,
                               LaunchpadSortKey::dateModified, LaunchpadSortKey::dateCreated};

} // namespace

Index::Index(QList<LaunchableApp> apps) : m_apps(std::move(apps))
{
    QList<QString> names;
    names.reserve(m_apps.size());
    m_lowerNames.reserve(m_apps.size());
    for (const LaunchableApp &app : m_apps) {
        names.append(app.name);
        m_lowerNames.append(app.name.toLower());
    }
    // Keys are made once per name, so the sort below compares finished strings instead of
    // collating at each comparison.
    const std::vector<std::string> keys = LocalizedCompare::caseInsensitiveSortKeys(names);
    m_byName.resize(size_t(m_apps.size()));
    // Starting from scan order is what lets the stable sort leave equal names in that order.
    std::iota(m_byName.begin(), m_byName.end(), 0);
    std::stable_sort(m_byName.begin(), m_byName.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });

    for (size_t k = 0; k < kDateKeys.size(); ++k) {
        m_dates[k].reserve(size_t(m_apps.size()));
        for (const LaunchableApp &app : m_apps) {
            const auto &date = dateOf(app, kDateKeys[k]);
            // A missing or invalid date becomes the smallest number, which the newest-first sort
            // in apply puts last.
            m_dates[k].push_back(date && date->isValid() ? date->toMSecsSinceEpoch()
                                                         : std::numeric_limits<qint64>::min());
        }
    }
}

bool Index::passes(int i, QStringView needle, LaunchpadKindFilter filter) const
{
    const LaunchableKind kind = m_apps.at(i).kind;
    if (filter == LaunchpadKindFilter::folders && kind != LaunchableKind::folder)
        return false;
    if (filter == LaunchpadKindFilter::apps && kind != LaunchableKind::application)
        return false;
    // Compares exact characters, so the needle must already be trimmed and lower-cased, as apply
    // does.
    return needle.isEmpty() || m_lowerNames.at(i).contains(needle);
}

QList<int> Index::apply(QStringView query, LaunchpadKindFilter filter, LaunchpadSortKey sort) const
{
    const QString needle = UnicodeText::trimmed(query).toLower();
    QList<int> kept;
    kept.reserve(m_apps.size());

    switch (sort) {
    case LaunchpadSortKey::name:
        // The order is ready, so filtering it in sequence needs no sort.
        for (int i : m_byName)
            if (passes(i, needle, filter))
                kept.append(i);
        return kept;
    case LaunchpadSortKey::kind:
        // "application" sorts before "folder" as raw values.
        for (LaunchableKind kind : {LaunchableKind::application, LaunchableKind::folder})
            for (int i : m_byName)
                if (m_apps.at(i).kind == kind && passes(i, needle, filter))
                    kept.append(i);
        return kept;
    default:
        break;
    }

    for (int i = 0; i < m_apps.size(); ++i)
        if (passes(i, needle, filter))
            kept.append(i);
    // kept is in scan order here, and the stable sorts leave ties that way. The key none matches
    // neither branch and returns the scan order unchanged.
    if (sort == LaunchpadSortKey::size) {
        std::stable_sort(kept.begin(), kept.end(),
                         [&](int a, int b) { return m_apps.at(a).sizeBytes > m_apps.at(b).sizeBytes; });
    } else if (const auto *key = std::find(kDateKeys.begin(), kDateKeys.end(), sort); key != kDateKeys.end()) {
        // The column is indexed by position in m_apps, which is what kept holds, not by place
        // within kept.
        const std::vector<qint64> &dates = m_dates[size_t(key - kDateKeys.begin())];
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return dates[size_t(a)] > dates[size_t(b)]; });
    }
    return kept;
}

QList<LaunchableApp> apply(const QList<LaunchableApp> &apps, const QString &query, LaunchpadKindFilter filter,
                           LaunchpadSortKey sort)
{
    const Index index(apps);
    QList<LaunchableApp> out;
    for (int i : index.apply(query, filter, sort))
        out.append(index.apps().at(i));
    return out;
}

} // namespace LaunchpadQuery
