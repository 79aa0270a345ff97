#pragma once

#include "Models/LyricLine.h"

#include <QList>
#include <QString>

#include <optional>

// Reads word-timed lyrics in the three shapes the streaming service uses, mixed
// line by line: JSON lines, tagged lines "[start,dur](start,dur,x)word...", and one
// JSON array of JSON-line objects. Input times are milliseconds.
namespace YRCParser {

// Lines ascending by start (lines from the array shape keep the array order);
// empty when nothing could be read.
[[nodiscard]] QList<LyricLine> parse(const QString &text);

[[nodiscard]] std::optional<LyricLine> parseJSONLine(const QString &piece);
[[nodiscard]] std::optional<LyricLine> parseTaggedLine(const QString &piece);
[[nodiscard]] std::optional<QList<LyricLine>> parseJSONArray(const QString &text);

} // namespace YRCParser
