/*
 * Adds up the width of a strip of module cards and cuts a list of launcher paths into pages.
 * cardWidth feeds homeExpandedSize, which adds gaps and padding and then applies the limits.
 * pageCount and paths use the same slot limit and page size, so for one list every page number
 * from zero up to the count yields at least one path.
 */
#include "Services/IslandModules/IslandModuleLayout.h"

#include <algorithm>

namespace IslandModuleLayout {

double cardWidth(IslandModuleID id)
{
    switch (id) {
    case IslandModuleID::musicStream:
        return 320;
    case IslandModuleID::calendarWeather:
        return 400;
    case IslandModuleID::systemMonitor:
        return 200;
    case IslandModuleID::appLauncher:
        return 172;
    case IslandModuleID::shortcuts:
        return 130;
    case IslandModuleID::todos:
        return 176;
    case IslandModuleID::quickNote:
        return 260;
    case IslandModuleID::mirror:
        return 216;
    case IslandModuleID::pomodoro:
        return 112;
    case IslandModuleID::photos:
        return 146;
    case IslandModuleID::fileStaging:
        return 168;
    case IslandModuleID::aiChat:
        return 168;
    }
    // Reached by a value with no case above: it adds no width, though homeExpandedSize still
    // counts a gap for it.
    return 0;
}

QSizeF homeExpandedSize(const QSet<IslandModuleID> &enabledModules, double maxWidth)
{
    // Module order, not the set's: the sum must not depend on how the set iterates.
    double cards = 0;
    int count = 0;
    for (IslandModuleID id : allCases<IslandModuleID>()) {
        if (!enabledModules.contains(id))
            continue;
        cards += cardWidth(id);
        ++count;
    }
    double width = homeMinWidth;
    // There is one gap fewer than there are cards: music and calendar alone give 320 + 400 + 16 +
    // 40 = 776.
    if (count > 0)
        width = std::max({cards + stripSpacing * (count - 1) + 2 * panelHPadding, topBarMinWidth, homeMinWidth});
    // The screen's cap comes last, so a narrow screen wins over the floor.
    return {std::min({width, homeMaxWidth, maxWidth}), homeHeight};
}

} // namespace IslandModuleLayout

namespace IslandLauncherGrid {

int pageCount(qsizetype count)
{
    if (count <= 0)
        return 0;
    // Rounds up: 13 apps give 24 / 12 = 2 pages, and 64 or more give 75 / 12 = 6.
    return int((std::min<qsizetype>(count, maxSlots) + itemsPerPage - 1) / itemsPerPage);
}

QStringList paths(int page, const QStringList &all)
{
    const qsizetype kept = std::min<qsizetype>(all.size(), maxSlots);
    // Widened before the multiplication, so a large page number cannot overflow int.
    const qsizetype start = qsizetype(page) * itemsPerPage;
    if (page < 0 || start >= kept)
        return {};
    // The last page may be short: with 64 paths kept, page 5 starts at 60 and holds 4.
    return all.mid(start, std::min<qsizetype>(start + itemsPerPage, kept) - start);
}

} // namespace IslandLauncherGrid
