#pragma once

#include "Services/QuickNote/QuickNoteRichText.h"

#include <QByteArray>

#include <optional>

// A bounded RTF reader for short notes. It keeps text, bold, italic, underline,
// colour and font size, decodes \uN and \'hh (in the document's or the font's
// code page), and skips everything else: font, colour and style tables once
// read, document info, pictures, objects, headers and footers, field
// instructions (a field's shown result is kept as text, starred or not), and
// every other \* group. NUL is dropped; a noncharacter or a \uN outside 16 bits
// reads as U+FFFD; a \' without two hex digits is dropped, the text around it kept. Input larger than the size limit,
// nesting deeper than the depth limit, unbalanced groups or a \bin that runs past the end give nothing.
class RtfReader {
public:
    static std::optional<QuickNoteRichText> read(const QByteArray &rtf, qsizetype maxBytes, int maxDepth);
};
