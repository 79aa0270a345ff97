#include "Modules/Markdown/AIMarkdownRendering.h"

#include "Modules/Markdown/MarkdownTableRows.h"
#include "Modules/Markdown/TulnCodeSyntaxHighlighter.h"
#include "Services/AI/AICodePalette.h"
#include "Services/AI/AIMarkdownLinks.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace AIMarkdownRendering {

using AIMarkdownRenderer::baseSize;

namespace {

// The colours and sizes one theme gives the elements (1 em = the text's size).
struct Look {
    QColor text;
    QColor link;
    QColor inlineCodeBackground;
    std::optional<QColor> inlineCodeText;
    QColor tableBorder;
    QColor quoteBar;
    bool hasQuoteBar = true;
    double headingScale[6];
    int headingWeight[6];
    double headingSpaceAfter; // em; the island's headings have no margins of their own
    double paragraphSpaceAfter;
};

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

Look lookFor(const AIMarkdownRenderOptions &options)
{
    // System cyan as it reads on dark surfaces.
    const QColor cyan(100, 210, 255);
    // The renderer's own defaults, which the user bubble and the light look keep.
    Look look{
        .text = white(1),
        .link = white(1),
        .inlineCodeBackground = white(0.18),
        .inlineCodeText = white(1),
        .tableBorder = white(0.3),
        .quoteBar = white(0.5),
        .hasQuoteBar = false,
        .headingScale = {2, 1.5, 1.25, 1, 0.875, 0.85},
        .headingWeight = {600, 600, 600, 600, 600, 600},
        .headingSpaceAfter = 0.5,
        .paragraphSpaceAfter = 0,
    };
    switch (options.theme) {
    case AIMarkdownRenderOptions::Theme::island:
        look.text = white(0.92);
        look.link = cyan;
        look.inlineCodeBackground = white(0.10);
        look.inlineCodeText.reset();
        look.tableBorder = white(0.16);
        look.quoteBar = QColor(cyan.red(), cyan.green(), cyan.blue(), int(std::lround(0.55 * 255)));
        look.hasQuoteBar = true;
        look.headingScale[0] = 1.35;
        look.headingScale[1] = 1.2;
        look.headingScale[2] = 1.08;
        look.headingWeight[0] = 700;
        look.headingWeight[1] = 700;
        look.headingSpaceAfter = 0;
        look.paragraphSpaceAfter = 0.45;
        break;
    case AIMarkdownRenderOptions::Theme::userBubble:
        break;
    case AIMarkdownRenderOptions::Theme::light:
        // A GitHub-like light look; the text takes the appearance's colour.
        look.text = options.darkAppearance ? white(0.88) : QColor(0x1f, 0x23, 0x28);
        look.link = options.darkAppearance ? QColor(0x44, 0x93, 0xf8) : QColor(0x09, 0x69, 0xda);
        look.inlineCodeBackground = QColor(175, 184, 193, 51);
        look.inlineCodeText.reset();
        look.tableBorder = QColor(0xd0, 0xd7, 0xde);
        look.quoteBar = QColor(0xd0, 0xd7, 0xde);
        look.paragraphSpaceAfter = 0.45;
        break;
    }
    return look;
}

// Qt rich text reads "#AARRGGBB".
QString css(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString text(const char *literal)
{
    return literal ? QString::fromUtf8(literal) : QString();
}

bool isType(cmark_node *node, const char *name)
{
    const char *type = cmark_node_get_type_string(node);
    return type && std::strcmp(type, name) == 0;
}

// The characters a subtree shows, without markup (an image's alt text, or a
// subtree nested too deeply to lay out): a picture inside it without alt text
// shows its address. Walked with cmark's iterator, so any depth is safe.
QString plainOf(cmark_node *root)
{
    QString out;
    QList<qsizetype> imageStarts;
    cmark_iter *iter = cmark_iter_new(root);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node *node = cmark_iter_get_node(iter);
        if (node == root)
            continue;
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_IMAGE && event == CMARK_EVENT_ENTER) {
            imageStarts.append(out.size());
        } else if (type == CMARK_NODE_IMAGE) {
            if (QStringView(out).mid(imageStarts.takeLast()).trimmed().isEmpty())
                out += text(cmark_node_get_url(node));
        } else if (event == CMARK_EVENT_ENTER &&
                   (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_CODE_BLOCK))
            out += text(cmark_node_get_literal(node));
        else if (event == CMARK_EVENT_ENTER && (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK))
            out += u' ';
        else if (event == CMARK_EVENT_EXIT && (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK &&
                 !out.endsWith(u' '))
            out += u' ';
    }
    cmark_iter_free(iter);
    return out.trimmed();
}

// Deeper nesting than this is shown as plain text: answers are untrusted, and
// the walk below recurses.
inline constexpr int kMaxNesting = 48;
// The view indents at most this many list or quote levels.
inline constexpr int kMaxIndentLevels = 8;
// Caps that ordinary answers never meet: past them, a table shows its first
// rows and columns and a line says it was cut. Rows are cut to one column more
// before parsing (MarkdownTableRows), so the cut is still seen.
inline constexpr int kMaxTableColumns = 24;
inline constexpr int kMaxTableCells = 1'200;
using AIMarkdownRenderer::kMaxBlocks;
using AIMarkdownRenderer::kMaxShownBlockCharacters;
// The markup a block's characters may take: past it (thousands of links or
// styled runs) the block shows its characters as plain text.
inline constexpr qsizetype kMaxBlockMarkup = 20 * kMaxShownBlockCharacters;
// A longer link address shows as text: it is no address a person follows.
inline constexpr qsizetype kMaxLinkAddress = 2'000;
using AIMarkdownRenderer::kLayoutPieceCharacters;

// The name of an HTML tag, `<a href=...>` or `</a>`: "a".
QStringView tagName(QStringView tag)
{
    qsizetype from = tag.startsWith(u"</") ? 2 : 1;
    qsizetype to = from;
    while (to < tag.size() && tag[to].isLetterOrNumber())
        ++to;
    return tag.mid(from, to - from);
}

// The rich text of a paragraph's inlines (our own markup: tags without a ">"
// inside, escaped characters) in pieces of about `most` characters each, in
// order, together every character once. A piece ends after a space or a line
// break in its later half; with none there (a long word, Chinese without
// spaces), after a whole character. Tags open across a piece's end are closed
// there and opened again at the next piece's start, so each piece stands alone.
QStringList splitInlineHtml(const QString &html, qsizetype most)
{
    struct Cut {
        qsizetype at = 0;
        QStringList open; // tags open there, outermost first
    };
    QList<Cut> cuts{{}};
    QStringList open;
    std::optional<Cut> breakable; // after the last space or line break of this piece
    qsizetype chars = 0;          // shown since the last cut, in UTF-16 units as QString counts
    qsizetype charsAtBreakable = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n;) {
        // One character (an escaped one, a pair of surrogates, with the marks
        // that follow it) or a line break; other tags are kept track of.
        qsizetype next = i + 1;
        qsizetype shown = 1;
        bool breaks = false;
        if (html[i] == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            if (end < 0)
                break;
            const QString tag = html.mid(i, end - i + 1);
            next = end + 1;
            if (tag.startsWith(u"</") || tagName(tag) != u"br") {
                if (!tag.startsWith(u"</"))
                    open.append(tag);
                else if (!open.isEmpty())
                    open.removeLast();
                i = next;
                continue;
            }
            breaks = true;
        } else if (html[i] == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            if (semicolon > i && semicolon - i <= 10)
                next = semicolon + 1;
        } else {
            breaks = html[i] == u' ';
            if (html[i].isHighSurrogate() && i + 1 < n)
                next = i + 2;
            shown = next - i;
        }
        for (; next < n && html[next].isMark(); ++next)
            ++shown;
        if (chars + shown > most && chars > 0) {
            if (breakable && charsAtBreakable >= most / 2) {
                cuts.append(*breakable);
                chars -= charsAtBreakable;
            } else {
                cuts.append({i, open});
                chars = 0;
            }
            breakable.reset();
        }
        chars += shown;
        i = next;
        if (breaks) {
            breakable = Cut{i, open};
            charsAtBreakable = chars;
        }
    }
    // Nothing shows after the last cut (only closing tags): no piece of its own.
    if (chars == 0 && cuts.size() > 1)
        cuts.removeLast();
    QStringList pieces;
    for (qsizetype c = 0; c < cuts.size(); ++c) {
        const Cut &from = cuts[c];
        QString piece = from.open.join(QString());
        if (c + 1 < cuts.size()) {
            const Cut &to = cuts[c + 1];
            piece += QStringView(html).mid(from.at, to.at - from.at);
            for (qsizetype t = to.open.size() - 1; t >= 0; --t)
                piece += QStringLiteral("</") + tagName(to.open[t]).toString() + u'>';
        } else {
            piece += QStringView(html).mid(from.at);
        }
        pieces.append(piece);
    }
    return pieces;
}

// The first `count` characters, not splitting a surrogate pair.
QString leftOf(const QString &text, qsizetype count)
{
    if (count < text.size() && count > 0 && text[count - 1].isHighSurrogate())
        --count;
    return text.left(count);
}

class Builder {
public:
    Builder(const AIMarkdownRenderOptions &options) : m_options(options), m_look(lookFor(options)) {}

    AIRenderedMarkdown build(cmark_node *document)
    {
        AIRenderedMarkdown result;
        result.textColor = m_look.text;
        result.quoteBarColor = m_look.quoteBar;
        result.quoteBar = m_look.hasQuoteBar;
        blocks(document, result.blocks);
        return result;
    }

private:
    struct Context {
        int listDepth = 0;
        int quoteDepth = 0;
        QStringList listMarkers; // AIMarkdownBlock::listMarkers
    };

    // The marker waiting for the first block of a list item.
    struct PendingMarker {
        AIMarkdownBlock::Marker kind = AIMarkdownBlock::Marker::none;
        QString text;
    };

    void blocks(cmark_node *parent, QList<AIMarkdownBlock> &out)
    {
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            block(node, out);
    }

    AIMarkdownBlock start(double pixelSize)
    {
        AIMarkdownBlock b;
        b.pixelSize = pixelSize;
        b.listDepth = std::min(m_context.listDepth, kMaxIndentLevels);
        b.listMarkers = m_context.listMarkers;
        b.quoteDepth = std::min(m_context.quoteDepth, kMaxIndentLevels);
        b.marker = m_pending.kind;
        b.markerText = m_pending.text;
        m_pending = {};
        return b;
    }

    // Counts the levels of the walk while it is inside a node.
    struct Nesting {
        explicit Nesting(int &depth) : m_depth(++depth) {}
        ~Nesting() { --m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
        int &m_depth;
    };

    // Whether the answer already has all the blocks it may show. The first
    // time, the closing line says the rest was left out; it stands at the
    // answer's own margin, whichever list or quote was being walked.
    bool full(QList<AIMarkdownBlock> &out)
    {
        if (out.size() < kMaxBlocks)
            return false;
        if (!std::exchange(m_blocksCut, true)) {
            AIMarkdownBlock note;
            note.pixelSize = baseSize;
            note.html = QStringLiteral("内容过长，其余部分未显示");
            note.spaceAfter = m_look.paragraphSpaceAfter * baseSize;
            out.append(note);
        }
        return true;
    }

    // The line under a block that shows only its beginning. It counts as a
    // block: with none left, the closing line stands in for it.
    void cutNote(QList<AIMarkdownBlock> &out, const QString &text)
    {
        if (full(out))
            return;
        AIMarkdownBlock note = start(baseSize);
        note.html = text;
        note.spaceAfter = m_look.paragraphSpaceAfter * baseSize;
        out.append(note);
    }

    // A long paragraph as blocks of at most kLayoutPieceCharacters each, one
    // under the other with no space between them: the view lays out only the
    // pieces near what it shows, each in a short turn. The first piece keeps
    // the paragraph's marker and space before it, the last its space after.
    void appendInPieces(AIMarkdownBlock paragraph, QList<AIMarkdownBlock> &out)
    {
        if (paragraph.html.size() <= kLayoutPieceCharacters) {
            out.append(std::move(paragraph));
            return;
        }
        const QStringList pieces = splitInlineHtml(paragraph.html, kLayoutPieceCharacters);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0 && full(out))
                return;
            AIMarkdownBlock piece = paragraph;
            piece.html = pieces[i];
            if (i > 0) {
                piece.marker = AIMarkdownBlock::Marker::none;
                piece.markerText.clear();
                piece.spaceBefore = 0;
            }
            if (i + 1 < pieces.size())
                piece.spaceAfter = 0;
            out.append(std::move(piece));
        }
    }

    // What one block may still show.
    struct Budget {
        qsizetype characters = kMaxShownBlockCharacters;
        qsizetype markup = kMaxBlockMarkup;
    };

    // The rich text of a node's inlines within the block's budget, which it
    // takes from; `cut` tells whether any of its characters were left out.
    QString inlinesWithin(cmark_node *node, double em, Budget &budget, bool &cut)
    {
        const QString plain = plainOf(node);
        QString html;
        if (plain.size() > budget.characters) {
            cut = true;
            html = leftOf(plain, budget.characters).toHtmlEscaped();
            budget.characters = 0;
        } else {
            html = inlines(node, em);
            if (html.size() > budget.markup)
                html = plain.toHtmlEscaped();
            budget.characters -= plain.size();
        }
        budget.markup = std::max<qsizetype>(0, budget.markup - html.size());
        return html;
    }

    void block(cmark_node *node, QList<AIMarkdownBlock> &out)
    {
        const double em = baseSize;
        if (full(out))
            return;
        const Nesting nesting(m_depth);
        if (m_depth > kMaxNesting) {
            AIMarkdownBlock b = start(em);
            const QString plain = plainOf(node);
            b.html = leftOf(plain, kMaxShownBlockCharacters).toHtmlEscaped();
            out.append(b);
            if (plain.size() > kMaxShownBlockCharacters)
                cutNote(out, QStringLiteral("内容过长，已截断"));
            return;
        }
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH: {
            AIMarkdownBlock b = start(em);
            Budget budget;
            bool cut = false;
            // A paragraph too long to lay out shows its beginning as plain text.
            b.html = inlinesWithin(node, em, budget, cut);
            b.spaceAfter = m_context.listDepth > 0 && m_tightList ? 2 : m_look.paragraphSpaceAfter * em;
            appendInPieces(std::move(b), out);
            if (cut)
                cutNote(out, QStringLiteral("段落过长，已截断"));
            return;
        }
        case CMARK_NODE_HEADING: {
            const int level = std::clamp(cmark_node_get_heading_level(node), 1, 6);
            const double size = std::round(em * m_look.headingScale[level - 1] * 100) / 100;
            AIMarkdownBlock b = start(size);
            b.headingLevel = level;
            b.fontWeight = m_look.headingWeight[level - 1];
            Budget budget;
            bool cut = false;
            b.html = inlinesWithin(node, size, budget, cut);
            b.spaceAfter = m_look.headingSpaceAfter * size;
            out.append(b);
            if (cut)
                cutNote(out, QStringLiteral("标题过长，已截断"));
            return;
        }
        case CMARK_NODE_CODE_BLOCK: {
            AIMarkdownBlock b = start(em);
            b.kind = AIMarkdownBlock::Kind::code;
            const QString info = text(cmark_node_get_fence_info(node)).trimmed();
            b.language = leftOf(info.section(u' ', 0, 0, QString::SectionSkipEmpty), kMaxShownBlockCharacters);
            b.code = text(cmark_node_get_literal(node));
            if (b.code.endsWith(u'\n'))
                b.code.chop(1);
            // The whole code stays with the block; the view shows its first lines.
            QString shown = b.code;
            const bool cut = shown.size() > kMaxShownBlockCharacters;
            if (cut) {
                shown.truncate(kMaxShownBlockCharacters);
                const qsizetype lastLineEnd = shown.lastIndexOf(u'\n');
                if (lastLineEnd > 0)
                    shown.truncate(lastLineEnd);
            }
            const AICodePalette &palette = m_options.darkCodePalette ? AICodePalette::dark() : AICodePalette::light();
            b.html = QStringLiteral("<pre style=\"margin:0\">%1</pre>")
                         .arg(TulnCodeSyntaxHighlighter::toHtml(
                             TulnCodeSyntaxHighlighter::highlight(shown, b.language, palette)));
            b.spaceBefore = 0.2 * em;
            b.spaceAfter = 0.5 * em;
            out.append(b);
            if (cut)
                cutNote(out, QStringLiteral("代码过长，已截断"));
            return;
        }
        case CMARK_NODE_THEMATIC_BREAK: {
            AIMarkdownBlock b = start(em);
            b.kind = AIMarkdownBlock::Kind::rule;
            b.spaceBefore = 0.3 * em;
            b.spaceAfter = 0.5 * em;
            out.append(b);
            return;
        }
        case CMARK_NODE_BLOCK_QUOTE: {
            const Context saved = m_context;
            ++m_context.quoteDepth;
            blocks(node, out);
            m_context = saved;
            return;
        }
        case CMARK_NODE_LIST: {
            list(node, out);
            return;
        }
        case CMARK_NODE_HTML_BLOCK:
            // Raw HTML never reaches the view.
            return;
        default:
            break;
        }
        if (isType(node, "table")) {
            AIMarkdownBlock b = start(em);
            b.kind = AIMarkdownBlock::Kind::table;
            bool cut = false;
            b.html = table(node, em, cut);
            b.spaceBefore = 0.2 * em;
            b.spaceAfter = 0.5 * em;
            out.append(b);
            if (cut)
                cutNote(out, QStringLiteral("表格过大，已截断"));
            return;
        }
        blocks(node, out);
    }

    void list(cmark_node *node, QList<AIMarkdownBlock> &out)
    {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        const QChar delimiter = cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? u')' : u'.';
        int number = cmark_node_get_list_start(node);
        const Context saved = m_context;
        const bool savedTight = m_tightList;
        m_tightList = cmark_node_get_list_tight(node) != 0;
        ++m_context.listDepth;
        if (m_context.listMarkers.size() < kMaxIndentLevels) {
            // The numbers only grow: the last is the widest.
            int items = 0;
            for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item))
                ++items;
            const qint64 last = qint64(number) + std::max(0, items - 1);
            m_context.listMarkers.append(ordered ? QString::number(last) + delimiter : QString());
        }
        for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item), ++number) {
            // An item adds a block even when empty (its marker), so the cap is
            // checked per item, not only per block inside one.
            if (full(out))
                break;
            if (isType(item, "tasklist"))
                m_pending = {cmark_gfm_extensions_get_tasklist_item_checked(item) ? AIMarkdownBlock::Marker::taskDone
                                                                                  : AIMarkdownBlock::Marker::taskOpen,
                             {}};
            else if (ordered)
                m_pending = {AIMarkdownBlock::Marker::ordered, QString::number(number) + delimiter};
            else
                m_pending = {AIMarkdownBlock::Marker::bullet, {}};
            const qsizetype before = out.size();
            blocks(item, out);
            if (out.size() == before) {
                // An empty item still shows its marker. Nothing was added, so
                // the answer is still below its cap.
                AIMarkdownBlock b = start(baseSize);
                out.append(b);
            }
        }
        m_context = saved;
        m_tightList = savedTight;
        if (!out.isEmpty() && m_context.listDepth == 0)
            out.last().spaceAfter = std::max(out.last().spaceAfter, m_look.paragraphSpaceAfter * baseSize);
    }

    // The first rows and columns of the table, within the caps and one block's
    // characters for all its cells; `cut` tells whether any were left out.
    QString table(cmark_node *node, double em, bool &cut)
    {
        Budget budget;
        const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(node);
        QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" "
                                      "style=\"border-collapse:collapse; border-color:%1; border-style:solid\">")
                           .arg(css(m_look.tableBorder));
        int cells = 0;
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            const bool header = cmark_gfm_extensions_get_table_row_is_header(row) != 0;
            int rowCells = 0;
            for (cmark_node *cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                ++rowCells;
            const int shown = std::min(rowCells, kMaxTableColumns);
            cut = cut || shown < rowCells;
            if (cells + shown > kMaxTableCells) {
                cut = true;
                break;
            }
            cells += shown;
            html += QStringLiteral("<tr>");
            int column = 0;
            bool cellCut = false;
            for (cmark_node *cell = cmark_node_first_child(row); cell && column < shown;
                 cell = cmark_node_next(cell), ++column) {
                const uint8_t align = column < columns && alignments ? alignments[column] : 0;
                const QString alignment = align == 'c'   ? QStringLiteral(" align=\"center\"")
                                          : align == 'r' ? QStringLiteral(" align=\"right\"")
                                                         : QString();
                const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
                html += QStringLiteral("<%1%2>%3</%1>").arg(tag, alignment, inlinesWithin(cell, em, budget, cellCut));
            }
            html += QStringLiteral("</tr>");
            if (cellCut) { // the row shows what fits; the rows after it are left out
                cut = true;
                break;
            }
        }
        html += QStringLiteral("</table>");
        return html;
    }

    QString inlines(cmark_node *parent, double em)
    {
        QString out;
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            out += inlineNode(node, em);
        return out;
    }

    QString anchor(const QString &destination, const QString &content)
    {
        if (destination.size() > kMaxLinkAddress)
            return content;
        const auto url = AIMarkdownLinks::openableUrl(destination);
        if (!url)
            return content;
        return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
            .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped(), css(m_look.link), content);
    }

    QString inlineNode(cmark_node *node, double em)
    {
        const Nesting nesting(m_depth);
        if (m_depth > kMaxNesting)
            return plainOf(node).toHtmlEscaped() + text(cmark_node_get_literal(node)).toHtmlEscaped();
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            return text(cmark_node_get_literal(node)).toHtmlEscaped();
        case CMARK_NODE_SOFTBREAK:
            return QStringLiteral(" ");
        case CMARK_NODE_LINEBREAK:
            return QStringLiteral("<br/>");
        case CMARK_NODE_CODE: {
            QString style = QStringLiteral("font-family:monospace; font-size:%1px; background-color:%2")
                                .arg(std::lround(em * 0.88))
                                .arg(css(m_look.inlineCodeBackground));
            if (m_look.inlineCodeText)
                style += QStringLiteral("; color:%1").arg(css(*m_look.inlineCodeText));
            return QStringLiteral("<span style=\"%1\">%2</span>")
                .arg(style, text(cmark_node_get_literal(node)).toHtmlEscaped());
        }
        case CMARK_NODE_EMPH:
            return QStringLiteral("<i>%1</i>").arg(inlines(node, em));
        case CMARK_NODE_STRONG:
            return QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(inlines(node, em));
        case CMARK_NODE_LINK:
            return anchor(text(cmark_node_get_url(node)), inlines(node, em));
        case CMARK_NODE_IMAGE: {
            // Never loaded: the alt text stands in and links to the picture.
            const QString url = text(cmark_node_get_url(node));
            QString alt = plainOf(node);
            if (alt.trimmed().isEmpty())
                alt = url;
            return anchor(url, alt.toHtmlEscaped());
        }
        case CMARK_NODE_HTML_INLINE:
            return {};
        default:
            break;
        }
        if (isType(node, "strikethrough"))
            return QStringLiteral("<s>%1</s>").arg(inlines(node, em));
        return inlines(node, em);
    }

    const AIMarkdownRenderOptions &m_options;
    Look m_look;
    Context m_context;
    PendingMarker m_pending;
    bool m_tightList = false;
    int m_depth = 0;
    bool m_blocksCut = false;
};

struct NodeDeleter {
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

} // namespace

AIRenderedMarkdown render(const QString &markdown, const AIMarkdownRenderOptions &options)
{
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    // CMARK_OPT_DEFAULT leaves out CMARK_OPT_UNSAFE: raw HTML and dangerous URLs
    // are not passed on, and our own walk drops them as well.
    const int cmarkOptions = CMARK_OPT_DEFAULT;
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(cmarkOptions));
    for (const char *name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"})
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    const QByteArray utf8 = MarkdownTableRows::cutWideRows(markdown, kMaxTableColumns + 1).toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    return Builder(options).build(document.get());
}

} // namespace AIMarkdownRendering
