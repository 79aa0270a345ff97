#pragma once

#include "Services/QuickNote/QuickNoteRichText.h"

class QMimeData;
class QTextDocument;

// The quick note between its stored runs and the text document an editor shows.
// Documents are only ever filled run by run, never from HTML, so nothing in a
// note can name an image or a remote resource for the editor to load.
namespace RichNoteDocument {

// The document's text and character formats; object characters (images) are
// left out. Sizes are island points, one per pixel.
[[nodiscard]] QuickNoteRichText read(const QTextDocument &document);
// Replaces the document's content with the note.
void write(QTextDocument &document, const QuickNoteRichText &note);

// What a paste may bring in: text with bold, italic and underline only. RTF is
// read with the note's own bounded reader; otherwise the plain text is taken.
// HTML is never parsed (its parser reads linked style sheets).
[[nodiscard]] QuickNoteRichText fromPaste(const QMimeData &mime);

} // namespace RichNoteDocument
