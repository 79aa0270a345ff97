#pragma once

#include <QString>

// The pages of font files the process has mapped (FreeType maps each font it
// opens, read-only) are clean copies of the file: once the text that needed
// them is gone they only add to the process's resident size. Dropping them
// from the process's page tables frees nothing the system needs (the page
// cache keeps the file, shared with every other process) and a later glyph
// faults them back in from there.
namespace MappedFontPages {

// Drops the resident pages of every read-only, non-executable mapping of a
// font file (.ttf, .ttc, .otf, .otc) listed in `mapsPath` (the process's own
// map). A writable mapping is never touched: its pages may differ from the
// file. (One made read-only after a write would look alike; FreeType maps the
// fonts it opens read-only from the start.) Returns the bytes of the mappings
// dropped.
qint64 drop(const QString &mapsPath = QStringLiteral("/proc/self/maps"));

} // namespace MappedFontPages
