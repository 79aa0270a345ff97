#include "Views/TodoKit/TulnTodoStyle.h"

#include "Theme/TL.h"

namespace TulnTodoStyle {

namespace {
// Any style other than islandDark falls to the light branch, so a new surface would look like the
// main window until it gets its own case.
bool island(TulnTodoSurfaceStyle style)
{
    return style == TulnTodoSurfaceStyle::islandDark;
}
// On the island, text, strokes and backgrounds differ by how strong this white is: 0.92 for an
// open title, 0.42 for a done one, 0.06 for a row at rest.
QColor white(double opacity)
{
    return TL::withOpacity(Qt::white, opacity);
}
// The platform's orange and red of the light appearance.
const QColor kSystemOrange = QColor::fromRgb(255, 149, 0);
const QColor kSystemRed = QColor::fromRgb(255, 59, 48);
// The muted red of overdue dates and of the delete affordance on light pages.
const QColor kOverdueRed = QColor::fromRgbF(0.85f, 0.25f, 0.22f);
} // namespace

QColor overdueAccent(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::withOpacity(TL::sunset(), 0.95) : kOverdueRed;
}

QColor importantAccent(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::golden() : kSystemOrange;
}

QColor normalAccent(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::withOpacity(TL::palm(), 0.9) : TL::lagoon();
}

QColor titleColor(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.92) : TL::textPrimary();
}

QColor doneTitleColor(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.42) : TL::textSecondary();
}

QColor metaColor(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.38) : TL::textSecondary();
}

QColor rowBackground(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.06) : QColor(Qt::white);
}

QColor rowBackgroundHover(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.10) : TL::withOpacity(TL::accentSoft(), 0.35);
}

QColor quickAddBackground(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.06) : QColor::fromRgbF(0.96f, 0.96f, 0.96f);
}

QColor sectionTitleColor(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.72) : TL::textPrimary();
}

QColor checkboxStroke(TulnTodoSurfaceStyle style, bool isDone)
{
    // A done box takes the same colour as its check mark, since checkboxCheckColor() also returns
    // accent().
    if (isDone)
        return accent(style);
    return island(style) ? white(0.38) : TL::withOpacity(TL::textSecondary(), 0.35);
}

QColor checkboxFill(TulnTodoSurfaceStyle style, bool isDone)
{
    // An open box has no fill, so the row's background, hovered or not, shows through it.
    if (!isDone)
        return Qt::transparent;
    return island(style) ? TL::withOpacity(TL::palm(), 0.22) : TL::withOpacity(TL::lagoon(), 0.15);
}

QColor checkboxCheckColor(TulnTodoSurfaceStyle style)
{
    return accent(style);
}

// White on the island's cards; on the light pages a white track and count
// would not show, so they take the page's text colour.
QColor ringTrack(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.12) : TL::withOpacity(TL::textPrimary(), 0.10);
}

QColor ringNumber(TulnTodoSurfaceStyle style)
{
    return island(style) ? white(0.85) : TL::withOpacity(TL::textPrimary(), 0.85);
}

QColor accent(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::palm() : TL::lagoon();
}

QColor deleteTint(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::sunset() : kOverdueRed;
}

QColor deleteFill(TulnTodoSurfaceStyle style)
{
    return island(style) ? TL::sunset() : kSystemRed;
}

} // namespace TulnTodoStyle

namespace TulnTodoVisual {

QString shortDayLabel(const QString &dayKey, const QString &todayKey)
{
    if (dayKey == todayKey)
        return QStringLiteral("今天");
    // With today's key ruled out, "2025-03-07" splits into "2025", "03" and "07" and gives
    // "03/07"; the leading zeros stay because the parts are joined as text. Empty parts are
    // dropped before the count.
    const QStringList parts = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() == 3)
        return parts[1] + QLatin1Char('/') + parts[2];
    return dayKey;
}

QColor priorityColor(TodoPriority priority, bool overdue, TulnTodoSurfaceStyle style)
{
    if (overdue)
        return TulnTodoStyle::overdueAccent(style);
    return priority == TodoPriority::normal ? TulnTodoStyle::normalAccent(style)
                                            : TulnTodoStyle::importantAccent(style);
}

} // namespace TulnTodoVisual
