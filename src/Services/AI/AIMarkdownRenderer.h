#pragma once

#include "Services/AI/AIMarkdownStyle.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The look a message's text is rendered with.
struct AIMarkdownRenderOptions {
    enum class Theme { island, userBubble, light };

    Theme theme = Theme::island;
    bool darkCodePalette = true;
    // Only for `light`: the text follows the system's appearance.
    bool darkAppearance = false;

    // The theme and palette of a message body: text on the user's bubble has a
    // theme of its own; code keeps the palette of the surface.
    [[nodiscard]] static AIMarkdownRenderOptions forBody(AIMarkdownStyle style, bool userBubble, bool darkAppearance);
    // Distinguishes renderings of one text in the caches.
    [[nodiscard]] QString tag() const;

    bool operator==(const AIMarkdownRenderOptions &) const = default;
};

// One block of a rendered message, in reading order. Text and table blocks
// carry Qt rich text built only from our own tags: every character of the
// message is escaped, raw HTML is dropped, images are never loaded (their alt
// text links to them), and only http, https and mailto links become anchors.
struct AIMarkdownBlock {
    enum class Kind { text, code, table, rule };
    enum class Marker { none, bullet, ordered, taskOpen, taskDone };

    Kind kind = Kind::text;
    QString html;
    int headingLevel = 0; // 1 to 6 for a heading
    double pixelSize = 13;
    int fontWeight = 400;
    double spaceBefore = 0;
    double spaceAfter = 0;
    int listDepth = 0;  // lists the block sits in
    int quoteDepth = 0; // block quotes the block sits in
    Marker marker = Marker::none;
    QString markerText; // "3." for an ordered item
    // Of each list the block sits in, outermost first: its widest number
    // ("1000." in a list that counts to 1000), "" for a list without numbers.
    // Each list's markers take a column that fits its widest.
    QStringList listMarkers;
    // Code blocks: the info string's first word ("" when none), the code, and
    // the code as coloured runs in a <pre>.
    QString language;
    QString code;
    // The width the block's text takes as the view lays it out, measured by
    // AIMarkdownDocument (-1 until then): a paragraph unwrapped, a table at its
    // columns' natural widths (at most its layout width), code at its longest line.
    double naturalWidth = -1;
    // Tables: the width the table is laid out at; -1 for its natural width.
    double layoutWidth = -1;
    // Measured with the natural width (-1 until then): the height of the block's
    // view at that width, without the spaces before and after it: a paragraph
    // unwrapped, a table's picture, a whole code block with its label and padding.
    double naturalHeight = -1;
    // Tables: the width their picture takes, which may pass the natural width.
    double paintedWidth = -1;
    // Measured with the natural width (-1 until then): the room the lists take
    // before the block's content, and the column of its innermost list's markers.
    double listIndent = -1;
    double markerColumn = -1;

    bool operator==(const AIMarkdownBlock &) const = default;
};

struct AIRenderedMarkdown {
    QList<AIMarkdownBlock> blocks;
    QColor textColor;
    QColor quoteBarColor;
    bool quoteBar = true; // the island theme's bar; the others use an indent alone
};

namespace AIMarkdownRenderer {

inline constexpr double baseSize = 13;

// Qt's rich-text engine lays out each block (a paragraph, a heading, a table, a
// code block) on the GUI thread in one piece, and the view makes a delegate per
// block: an answer may be 4 MB. Past these, a block shows its first characters
// (a table all its cells together), the answer its first blocks and one line
// more that says the rest was left out. A block stays well under the 10,000
// characters past which Qt's text item lays out and draws its whole text again
// whenever any item above it moves (as every block below the one just shown
// does); one line of 8,000 characters without a place to break still takes
// tens of milliseconds to wrap.
inline constexpr qsizetype kMaxShownBlockCharacters = 8'000;
inline constexpr qsizetype kMaxBlocks = 1'000;
// A paragraph longer than this is made of several blocks of about this many
// characters (broken after a space where one is near): one block of 8,000
// characters takes the GUI thread tens of milliseconds to lay out.
inline constexpr qsizetype kLayoutPieceCharacters = 1'000;

// Parses GitHub-flavoured Markdown (tables, strikethrough, autolinks, tag
// filter, task lists; raw HTML left out) and lays it into blocks. Never fails.
[[nodiscard]] AIRenderedMarkdown render(const QString &markdown, const AIMarkdownRenderOptions &options);

// Whether the Markdown module has been looked for (found or not): until then
// the first render() loads it, which takes milliseconds (the module and the
// libraries it links), so a caller on the GUI thread leaves that render to
// the pool.
[[nodiscard]] bool moduleLoaded();

// How many times render() has run in this process: the caches are checked by it.
[[nodiscard]] qint64 renderCount();

} // namespace AIMarkdownRenderer
