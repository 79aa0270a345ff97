#pragma once

#include "Models/TodoPriority.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The surface a todo component is drawn on; it decides every colour of the
// todo kit. QML reads it as `TulnTodoSurface.Style.islandDark`.
namespace TulnTodoSurface {
Q_NAMESPACE
QML_ELEMENT
enum class Style { mainWindow, islandDark };
Q_ENUM_NS(Style)
} // namespace TulnTodoSurface

using TulnTodoSurfaceStyle = TulnTodoSurface::Style;

// The colour roles of a surface, computed on each call.
namespace TulnTodoStyle {
[[nodiscard]] QColor overdueAccent(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor importantAccent(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor normalAccent(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor titleColor(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor doneTitleColor(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor metaColor(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor rowBackground(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor rowBackgroundHover(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor quickAddBackground(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor sectionTitleColor(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor checkboxStroke(TulnTodoSurfaceStyle style, bool isDone);
[[nodiscard]] QColor checkboxFill(TulnTodoSurfaceStyle style, bool isDone);
[[nodiscard]] QColor checkboxCheckColor(TulnTodoSurfaceStyle style);
// The progress ring's full-circle track and its count.
[[nodiscard]] QColor ringTrack(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor ringNumber(TulnTodoSurfaceStyle style);

// The surface's accent: lagoon on the main window, palm on the island.
[[nodiscard]] QColor accent(TulnTodoSurfaceStyle style);
// Deleting: the symbol and word in `deleteTint`, the swipe's wash in `deleteFill`.
[[nodiscard]] QColor deleteTint(TulnTodoSurfaceStyle style);
[[nodiscard]] QColor deleteFill(TulnTodoSurfaceStyle style);
} // namespace TulnTodoStyle

namespace TulnTodoVisual {
// "今天" for today's key; else month and day of a three-part key ("03/07");
// else the key as it is.
[[nodiscard]] QString shortDayLabel(const QString &dayKey, const QString &todayKey);
// Overdue wins over the priority.
[[nodiscard]] QColor priorityColor(TodoPriority priority, bool overdue, TulnTodoSurfaceStyle style);
} // namespace TulnTodoVisual
