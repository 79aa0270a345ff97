#pragma once

#include "Services/QuickNote/QuickNoteRichText.h"

class QMimeData;
class QTextDocument;

// The quick note between its stored runs and the text document an editor shows.
// Documents are only ever filled run by run, never from HTML, so nothing in a
// note can name an image or a remote resource for the editor to load.
namespace RichNoteDocument {

// The most text the note's editor holds, in UTF-16 units, a line break one. The
// editor lays a changed paragraph out whole after each key: one unbreakable word
// of this length takes 15-25 ms, of 200,000 over 4 s, and a whole document of
// millions of characters freezes the program for many seconds. A stored note
// longer than this is shown in part and not edited here (it stays stored whole),
// and neither typing nor a paste makes a note in the editor longer.
inline constexpr qsizetype maxLength = 10000;
// RTF longer than this holds more text than the editor takes (the note's writer
// spends at most 8 bytes a character and a few dozen a run), and is not read for
// it: reading 8 MB takes a third of a second.
inline constexpr qsizetype maxRtfBytes = 64 * maxLength;

// The note's first `length` UTF-16 units (a surrogate pair is not split).
[[nodiscard]] QuickNoteRichText leading(const QuickNoteRichText &note, qsizetype length);

// The document's text and character formats; object characters (images) are
// left out. Sizes are island points, one per pixel.
[[nodiscard]] QuickNoteRichText read(const QTextDocument &document);
// Replaces the document's content with the note.
void write(QTextDocument &document, const QuickNoteRichText &note);

// What a paste may bring in: text with bold, italic and underline only. RTF of
// at most maxRtfBytes is read with the note's own bounded reader; otherwise the
// plain text is taken.
// HTML is never parsed (its parser reads linked style sheets).
[[nodiscard]] QuickNoteRichText fromPaste(const QMimeData &mime);

} // namespace RichNoteDocument
