#pragma once

#include "Models/LyricLine.h"

#include <QList>
#include <QString>

#include <utility>

// Reads LRC lyrics: one time tag per line, optional word tags in angle brackets
// (the enhanced form), and plain untimed text as a fallback.
namespace LRCParser {

// Timed lines in ascending order of time; empty when the text holds no usable time tag.
[[nodiscard]] QList<LyricLine> parse(const QString &text);

// Display text and word timings of the text after a line tag. Word times come
// from the word tags alone; `lineStart` is not used.
[[nodiscard]] std::pair<QString, QList<LyricWord>> parseEnhancedPayload(const QString &payload, double lineStart);

// Untimed lines spread at equal steps from 0; pieces beginning with "[" are left out.
[[nodiscard]] QList<LyricLine> parsePlain(const QString &text, double step);

} // namespace LRCParser
