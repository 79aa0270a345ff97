#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Unicode-wide text helpers shared by the parsers and matchers that read outside
// text (lyrics, titles, artists).
namespace UnicodeText {

// Space separators (Zs) and the tab.
[[nodiscard]] bool isWhitespace(char16_t c);
// Whitespace plus the line and paragraph separators (Zl, Zp), U+000A..U+000D and U+0085.
[[nodiscard]] bool isWhitespaceOrNewline(char16_t c);
// U+000A..U+000D, U+0085, U+2028, U+2029.
[[nodiscard]] bool isLineBreak(char16_t c);

// The explicit embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069):
// in outside text they make the text beside them read in another order than it
// is stored ("art\u202Eist · VLC" draws as "artCLV · tsi").
[[nodiscard]] bool isBidiControl(char16_t c);
[[nodiscard]] QString withoutBidiControls(const QString &text);

[[nodiscard]] QString trimmed(QStringView text);       // whitespace and line breaks at both ends
[[nodiscard]] QString trimmedSpaces(QStringView text); // whitespace only, line breaks stay

// Splits at every line-break character; each one separates (CR LF leaves an empty piece).
[[nodiscard]] QList<QStringView> splitLines(QStringView text);

// The text of well-formed UTF-8; none for bytes that are not (a cut-off sequence included).
[[nodiscard]] std::optional<QString> decodedUtf8(QByteArrayView bytes);

// Locale-independent full Unicode lower-casing, in composed form so that
// comparisons of the results follow canonical equivalence.
[[nodiscard]] QString lowercased(const QString &text);

// The first `count` user-perceived characters (grapheme clusters), or all of them.
[[nodiscard]] QString prefixGraphemes(const QString &text, int count);

// The user-perceived characters (grapheme clusters) of the text, in order.
[[nodiscard]] QStringList graphemes(const QString &text);

// The length in UTF-16 units of the text's first word as ICU's word breaks
// find it, with its dictionary for Chinese: 3 for 前列腺复查, 1 for 前交报告.
// None when the word rules are not at hand.
[[nodiscard]] std::optional<qsizetype> firstWordLength(QStringView text);

// The longest start of the text of at most `maxUnits` UTF-16 units that ends
// between two user-perceived characters; when the first character alone is
// longer, it is cut between code points instead. Never splits a surrogate pair,
// and reads only as far as the cut.
[[nodiscard]] QString truncated(QStringView text, qsizetype maxUnits);

} // namespace UnicodeText
