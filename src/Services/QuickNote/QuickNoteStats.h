#pragma once

#include <QString>

// The note's character count as the card shows it: user-perceived characters
// (grapheme clusters) that do not start with white space.
namespace QuickNoteStats {
[[nodiscard]] qsizetype characterCount(QStringView text);
}
