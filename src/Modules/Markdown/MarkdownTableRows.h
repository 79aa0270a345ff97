#pragma once

#include <QString>

// cmark-gfm's table extension appends each cell of a row by walking the cells
// before it, so a row of n cells costs n² steps: an answer of 200 rows of 2000
// cells took seconds. The renderer shows only a table's first columns, so the
// rows of each table are cut before the parser sees them.
namespace MarkdownTableRows {

// The text with every row of every table cut after its first `keptCells`
// cells, at the row's own cell separator (an unescaped "|": cmark-gfm splits
// a row there, inside code spans too, and parses each cell alone, so the cells
// kept read exactly as before). A table is a header row followed by a
// delimiter row of as many cells, in the same containers, and its rows run to
// a blank line, a line without a separator or another block. Fenced and
// indented code, and any line that may not belong to a table, are left as
// they are. A text with no row over `keptCells` comes back unchanged.
[[nodiscard]] QString cutWideRows(const QString &markdown, int keptCells);

} // namespace MarkdownTableRows
