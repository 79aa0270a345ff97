#pragma once

#include "Services/AI/TulnCodeTextFormat.h"

#include <QList>
#include <QString>

#include <optional>

// Colours the code of a Markdown code block.
//
// A language the installed source-highlight grammars know is tokenised with its
// grammar; any other tag, the empty one included, with our own small grammar
// for C-like and script languages. Without a tag at all the code stays one
// uncoloured run.
namespace TulnCodeSyntaxHighlighter {

// Longer lines of code are shown without colours. Each coloured run costs the
// view's text item some 25-35 us to lay out and draw when the message is shown
// (two coloured lines of 2,000 characters held the GUI thread 160 ms), and a
// language's grammar takes time beyond a line's length (some 100 ms for a line
// of 2,000 characters).
inline constexpr qsizetype kMaxColouredLineLength = 500;

[[nodiscard]] QList<AICodePiece> highlight(const QString &code, const std::optional<QString> &language,
                                           const AICodePalette &palette);

// The runs as Qt rich text, every character escaped; line breaks stay literal
// (the caller puts the runs in a <pre>).
[[nodiscard]] QString toHtml(const QList<AICodePiece> &pieces);

// Our own grammar alone, for any language.
void tokenizeDefault(const QString &code, TulnCodeTextFormat::Builder &builder);

} // namespace TulnCodeSyntaxHighlighter
