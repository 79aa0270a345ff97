#pragma once

#include "Services/QuickNote/QuickNoteRichText.h"
#include "Services/QuickNote/QuickNoteStyle.h"

#include <QByteArray>

#include <optional>

// The quick note's rich text to RTF bytes and back. Qt has no RTF support, so
// this is our own writer and a bounded reader: outside RTF (pasted, or from
// another program) is read with limits on size and nesting, and pictures,
// objects and field instructions are skipped, never loaded or evaluated.
namespace QuickNoteRichTextCodec {

[[nodiscard]] std::optional<QByteArray> encode(const QuickNoteRichText &note);
// Nothing when the bytes are not RTF this reader can take; the caller then
// rebuilds the note from its plain text.
[[nodiscard]] std::optional<QuickNoteRichText> decode(const QByteArray &rtf);
// The note in its own look: 13 pt, white, the style flags over the whole text.
[[nodiscard]] QuickNoteRichText fromPlain(const QString &text, const QuickNoteStyle &style);

inline constexpr qsizetype maxInputBytes = 8 * 1024 * 1024;
inline constexpr int maxGroupDepth = 100;

} // namespace QuickNoteRichTextCodec
