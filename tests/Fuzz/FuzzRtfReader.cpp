#include "Fuzz/FuzzTarget.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"

// RTF pasted into the quick note or written by another program, read as the note reads it.
CORVANE_FUZZ_TARGET(rtf_reader)
{
    const std::optional<QuickNoteRichText> note = QuickNoteRichTextCodec::decode(data);
    if (!note)
        return;
    // What the reader took is written back by our own writer: reading that again
    // must give the same text, or a saved note would lose some of it.
    const std::optional<QByteArray> written = QuickNoteRichTextCodec::encode(*note);
    if (!written)
        return;
    const std::optional<QuickNoteRichText> again = QuickNoteRichTextCodec::decode(*written);
    if (!again || again->plainText() != note->plainText())
        abort();
}
