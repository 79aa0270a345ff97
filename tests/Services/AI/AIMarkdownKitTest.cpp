#include "Modules/Markdown/MarkdownTableRows.h"
#include "Modules/Markdown/TulnCodeSyntaxHighlighter.h"
#include "Services/AI/AICodePalette.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownLinks.h"
#include "Services/AI/AIMarkdownRenderer.h"
#include "Services/AI/AIMarkdownStrip.h"
#include "Services/AI/ChatAttachmentFactory.h"
#include "Services/AI/ChatAttachmentOpening.h"

#include "support/ExecutableScript.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Block = AIMarkdownBlock;

AIMarkdownRenderOptions island()
{
    return AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, false);
}

// What a block shows, as the view's rich-text engine reads our HTML.
QString shownText(const Block &block)
{
    if (block.kind == Block::Kind::rule)
        return {};
    QTextDocument document;
    document.setHtml(block.html);
    return document.toPlainText();
}

QString shownText(const AIRenderedMarkdown &rendered)
{
    QString out;
    for (const Block &block : rendered.blocks)
        out += shownText(block) + u'\n';
    return out;
}

// Parses a text with the renderer's extensions and hands cmark-gfm's output
// for the tree (a string it allocated) to `render`.
template <typename Render> QString cmarkRendering(const QString &markdown, Render render)
{
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char *name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"})
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    cmark_node *document = cmark_parser_finish(parser);
    char *text = render(document, parser);
    const QString result = QString::fromUtf8(text);
    std::free(text);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return result;
}

// cmark-gfm's own plain-text rendering of the same document.
QString cmarkPlainText(const QString &markdown)
{
    return cmarkRendering(markdown, [](cmark_node *document, cmark_parser *) {
        return cmark_render_plaintext(document, CMARK_OPT_DEFAULT, 0);
    });
}

// The characters two renderings show, apart from layout: white space, the list
// markers and task boxes (we draw them as items), and the bars, rules and
// tildes cmark-gfm writes for tables and struck text (its cells also escape "|").
QString comparable(QString text, bool fromCmark)
{
    if (fromCmark) {
        static const QRegularExpression marker(QStringLiteral(R"(^[ \t]*(?:[-*+]|\d+[.)])[ \t]+(?:\[[ xX]\][ \t]+)?)"),
                                               QRegularExpression::MultilineOption);
        text.remove(marker);
        text.replace(QStringLiteral("\\|"), QStringLiteral("|"));
        static const QRegularExpression alignment(QStringLiteral(R"(:(?=-)|(?<=-):)"));
        text.remove(alignment); // a table rule's colons
    }
    static const QRegularExpression layout(QStringLiteral(R"([\s|~-])"));
    text.remove(layout);
    return text;
}

struct Example {
    QString name;
    QString markdown;
};

QList<Example> gfmExamples()
{
    QFile file(QStringLiteral(CORVANE_TEST_DATA_DIR "/markdown/gfm-examples.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Example> examples;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("%%%% "))) {
            examples.append({line.mid(5), {}});
        } else if (!examples.isEmpty()) {
            examples.last().markdown += line + u'\n';
        }
    }
    return examples;
}

QStringList hrefsIn(const QString &html)
{
    static const QRegularExpression href(QStringLiteral(R"(href="([^"]*)\")"));
    QStringList out;
    for (auto it = href.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// ---- hiding the action block ------------------------------------------------

TEST(AIMarkdownStrip, HidesTheFirstCompleteActionBlockOnly)
{
    const QString block = QStringLiteral("```tulnar-action\n{\"kind\":\"todos\"}\n```");
    struct Case {
        QString content;
        QString shown;
    };
    const QList<Case> cases{
        {QStringLiteral("\n\nplain answer\n\n"), QStringLiteral("\n\nplain answer\n\n")},
        {QStringLiteral("你好\n\n") + block + QStringLiteral("\n\n再见"), QStringLiteral("你好\n\n\n\n再见")},
        {block, QString()},
        {QStringLiteral("  ") + block + QStringLiteral("\n"), QString()},
        {QStringLiteral("a ```tulnar-action {\"x\":1}"), QStringLiteral("a ```tulnar-action {\"x\":1}")},
        {QStringLiteral("a") + block + QStringLiteral("b") + block, QStringLiteral("ab") + block},
        {QStringLiteral("x ```TULNAR-action\n{}\n``` y"), QStringLiteral("x ```TULNAR-action\n{}\n``` y")},
        {QStringLiteral("```json\n{}\n```"), QStringLiteral("```json\n{}\n```")},
        {QStringLiteral("mid-line```tulnar-action{}```tail"), QStringLiteral("mid-linetail")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIMarkdownStrip::displayContent(c.content), c.shown) << c.content.toStdString();
}

TEST(AIMarkdownStrip, TitlesShowAsPlainText)
{
    const struct {
        const char *title;
        const char *shown;
    } cases[] = {
        {"**粗体**", "粗体"},
        {"# 标题 *斜体* ~~删除~~", "标题 斜体 删除"},
        {"> - [x] 引用里的任务", "引用里的任务"},
        {"1. `code` 和 __强调__", "code 和 强调"},
        {"看 [文档](https://e.example/a) ![图](x.png)", "看 文档 图"},
        {"[截断的链接](https://e.exa", "截断的链接"},
        {"**一个很长的粗体标题被截在中", "一个很长的粗体标题被截在中"},
        // Cut after a space: the marks of the pair it was cut in stay behind.
        {"**粗体标题** 和 `代码` ~", "粗体标题 和 代码"},
        {"**粗体标题** 和 `代码` ~~ ", "粗体标题 和 代码"},
        {"先看 **重要的", "先看 重要的"},
        {"数字 2 * 3 与 a _ b", "数字 2 * 3 与 a _ b"},
        {"计算 2*3 和 snake_case_name", "计算 2*3 和 snake_case_name"},
        {"[紧急] 会议", "[紧急] 会议"},
        {"普通标题", "普通标题"},
        {"**", "**"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AIMarkdownStrip::plainTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.shown)) << c.title;
}

// ---- the GFM examples ---------------------------------------------------------

TEST(AIMarkdownRenderer, RendersEveryGfmExampleWithCmarkGfmsPlainText)
{
    const QList<Example> examples = gfmExamples();
    ASSERT_GT(examples.size(), 30);
    for (const auto &options : {island(), AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, true, false),
                                AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, false, true)}) {
        for (const Example &example : examples) {
            const AIRenderedMarkdown rendered = AIMarkdownRenderer::render(example.markdown, options);
            EXPECT_EQ(comparable(shownText(rendered), false), comparable(cmarkPlainText(example.markdown), true))
                << example.name.toStdString();
        }
    }
}

TEST(AIMarkdownRenderer, LaysOutBlocksWithTheirMarkersDepthsAndLanguages)
{
    const AIRenderedMarkdown r = AIMarkdownRenderer::render(
        QStringLiteral("## Title\n\n> quote\n\n- [x] done\n- [ ] open\n  1. inner\n\n```Swift\nlet a = 1\n```\n\n"
                       "    indented\n\n---\n\n| a |\n|---|\n| b |\n"),
        island());
    ASSERT_EQ(r.blocks.size(), 9);
    EXPECT_EQ(r.blocks[0].headingLevel, 2);
    EXPECT_DOUBLE_EQ(r.blocks[0].pixelSize, 13 * 1.2);
    EXPECT_EQ(r.blocks[0].fontWeight, 700);
    EXPECT_EQ(r.blocks[1].quoteDepth, 1);
    EXPECT_EQ(r.blocks[2].marker, Block::Marker::taskDone);
    EXPECT_EQ(r.blocks[3].marker, Block::Marker::taskOpen);
    EXPECT_EQ(r.blocks[4].marker, Block::Marker::ordered);
    EXPECT_EQ(r.blocks[4].markerText, QStringLiteral("1."));
    EXPECT_EQ(r.blocks[4].listDepth, 2);
    EXPECT_EQ(r.blocks[5].kind, Block::Kind::code);
    EXPECT_EQ(r.blocks[5].language, QStringLiteral("Swift"));
    EXPECT_EQ(r.blocks[5].code, QStringLiteral("let a = 1"));
    EXPECT_EQ(r.blocks[6].kind, Block::Kind::code);
    EXPECT_EQ(r.blocks[6].language, QString());
    EXPECT_EQ(r.blocks[7].kind, Block::Kind::rule);
    EXPECT_EQ(r.blocks[8].kind, Block::Kind::table);
}

// ---- untrusted answers ------------------------------------------------------------

TEST(AIMarkdownRenderer, NeverPassesRawHtmlImagesOrUnsafeLinksToTheView)
{
    const QStringList hostile{
        QStringLiteral("<script>alert(1)</script>"),
        QStringLiteral("a <img src=\"http://127.0.0.1:9/x.png\"> b"),
        QStringLiteral("<div style=\"background:url(http://127.0.0.1:9/bg)\">x</div>"),
        QStringLiteral("<iframe src=\"https://example.com\"></iframe>"),
        QStringLiteral("<style>*{color:red}</style>text"),
        QStringLiteral("![remote](http://127.0.0.1:9/remote.png)"),
        QStringLiteral("![local](file:///etc/hosts) ![data](data:image/png;base64,AAAA)"),
        QStringLiteral("[click](javascript:alert(1)) [f](file:///etc/passwd) [v](vbscript:x) [d](data:text/html,x)"),
        QStringLiteral("<javascript:alert(1)> [x](  JAVASCRIPT:alert(1) )"),
        QStringLiteral("[q](https://e.example/\"onmouseover=\"alert(1))"),
        QStringLiteral("| <img src=x> | <b>b</b> |\n|---|---|\n| ![i](http://127.0.0.1:9/t.png) | c |"),
        QStringLiteral("`<img src=http://127.0.0.1:9/c.png>`"),
        QStringLiteral("```html\n<img src=\"http://127.0.0.1:9/code.png\">\n```"),
        QStringLiteral("&lt;img src=x&gt; &#60;script&#62;"),
    };
    // Every "<" in our HTML opens a tag of ours (the message's own are escaped):
    // only these tags, attributes and styles, and never a resource to load.
    const QSet<QString> tags{QStringLiteral("span"),  QStringLiteral("a"),  QStringLiteral("i"),
                             QStringLiteral("s"),     QStringLiteral("br"), QStringLiteral("pre"),
                             QStringLiteral("table"), QStringLiteral("tr"), QStringLiteral("th"),
                             QStringLiteral("td")};
    const QSet<QString> attributes{QStringLiteral("style"),       QStringLiteral("href"),
                                   QStringLiteral("border"),      QStringLiteral("cellspacing"),
                                   QStringLiteral("cellpadding"), QStringLiteral("align")};
    static const QRegularExpression tag(QStringLiteral(R"(<\/?([A-Za-z0-9]+)([^>]*)>)"));
    static const QRegularExpression attribute(QStringLiteral(R"(([A-Za-z-]+)="([^"]*)\")"));
    for (const auto &options : {island(), AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, true, false),
                                AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, false, false)}) {
        for (const QString &markdown : hostile) {
            const AIRenderedMarkdown r = AIMarkdownRenderer::render(markdown, options);
            for (const Block &block : r.blocks) {
                for (auto t = tag.globalMatch(block.html); t.hasNext();) {
                    const auto match = t.next();
                    EXPECT_TRUE(tags.contains(match.captured(1))) << block.html.toStdString();
                    for (auto a = attribute.globalMatch(match.captured(2)); a.hasNext();) {
                        const auto pair = a.next();
                        EXPECT_TRUE(attributes.contains(pair.captured(1))) << block.html.toStdString();
                        EXPECT_FALSE(pair.captured(2).contains(QLatin1String("url("))) << block.html.toStdString();
                    }
                }
                for (const QString &href : hrefsIn(block.html)) {
                    const QString scheme = QUrl(href).scheme();
                    EXPECT_TRUE(scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                                scheme == QLatin1String("mailto"))
                        << href.toStdString();
                }
                // Qt's rich text lists every resource a document would load.
                QTextDocument document;
                document.setHtml(block.html);
                for (auto b = document.begin(); b != document.end(); b = b.next())
                    for (auto it = b.begin(); !it.atEnd(); ++it)
                        EXPECT_FALSE(it.fragment().charFormat().isImageFormat()) << markdown.toStdString();
            }
        }
    }
}

TEST(AIMarkdownRenderer, ShowsHostileNestingAsTextWithoutRunningOutOfStack)
{
    struct Case {
        const char *name;
        QString markdown;
        QString innermost;
    };
    const QList<Case> cases{
        {"quotes", QString(20000, u'>') + QStringLiteral(" 最里面"), QStringLiteral("最里面")},
        {"lists",
         [] {
             QString s;
             for (int i = 0; i < 1000; ++i)
                 s += QString(i * 2, u' ') + QStringLiteral("- l%1\n").arg(i);
             return s;
         }(),
         QStringLiteral("l999")},
        {"emphasis", QString(5000, u'*') + QStringLiteral("深") + QString(5000, u'*'), QStringLiteral("深")},
        {"links",
         QStringLiteral("[").repeated(3000) + QStringLiteral("核心") +
             QStringLiteral("](https://e.example)").repeated(3000),
         QStringLiteral("核心")},
    };
    for (const Case &c : cases) {
        const AIRenderedMarkdown r = AIMarkdownRenderer::render(c.markdown, island());
        // A long paragraph's pieces may part between any two characters.
        EXPECT_TRUE(comparable(shownText(r), false).contains(c.innermost)) << c.name;
        for (const Block &block : r.blocks) {
            EXPECT_LE(block.quoteDepth, 8) << c.name;
            EXPECT_LE(block.listDepth, 8) << c.name;
        }
    }
}

// Qt lays a table out on the GUI thread at a cost that grows faster than its
// cells: a table past the caps keeps its first rows and columns and says so.
TEST(AIMarkdownRenderer, CutsATableTooLargeToLayOut)
{
    const auto tableOf = [](int columns, int rows) {
        QString line = QStringLiteral("|");
        QString rule = QStringLiteral("|");
        for (int c = 0; c < columns; ++c) {
            line += QStringLiteral(" c%1 |").arg(c);
            rule += QStringLiteral("---|");
        }
        QString markdown = line + u'\n' + rule + u'\n';
        for (int r = 0; r < rows; ++r)
            markdown += line + u'\n';
        return markdown;
    };
    struct Case {
        const char *name;
        QString markdown;
        int columns; // shown in the first row
        bool cut;
    };
    const QList<Case> cases{
        {"small", tableOf(5, 10), 5, false},
        {"the provinces", tableOf(4, 31), 4, false},
        {"wide", tableOf(2000, 200), 24, true},
        {"long", tableOf(3, 5000), 3, true},
        {"at the caps", tableOf(24, 49), 24, false},
        {"a row past the caps", tableOf(24, 50), 24, true},
        {"a column past the caps", tableOf(25, 2), 24, true},
    };
    const QRegularExpression cell(QStringLiteral("<t[hd][ >]"));
    for (const Case &c : cases) {
        const AIRenderedMarkdown r = AIMarkdownRenderer::render(c.markdown, island());
        ASSERT_EQ(r.blocks.size(), c.cut ? 2 : 1) << c.name;
        const Block &table = r.blocks[0];
        EXPECT_EQ(table.kind, Block::Kind::table) << c.name;
        EXPECT_LE(table.html.count(cell), 1200) << c.name;
        const QString firstRow = table.html.section(QStringLiteral("</tr>"), 0, 0);
        EXPECT_EQ(firstRow.count(cell), c.columns) << c.name;
        EXPECT_TRUE(shownText(table).contains(QStringLiteral("c0"))) << c.name;
        if (c.cut) {
            EXPECT_EQ(shownText(r.blocks[1]), QStringLiteral("表格过大，已截断")) << c.name;
        }
    }
}

// Code, paragraphs and the answer's count of blocks are laid out by the same
// engine as tables: an answer of up to 4 MB shows its beginning and says so.
TEST(AIMarkdownRenderer, CutsBlocksAndAnswersTooLongToLayOut)
{
    const QString longLine = QStringLiteral("{\"k\": 1}, ").repeated(8'000);
    const QString manyLines = QStringLiteral("int x = 1;\n").repeated(50'000);
    const auto items = [](int count, const char *pattern) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QString::fromUtf8(pattern).arg(i);
        return out;
    };
    const QString closing = QStringLiteral("内容过长，其余部分未显示");
    struct Case {
        const char *name;
        QString markdown;
        qsizetype blocks; // including the closing note, when cut
        QString note;     // "" when nothing is cut
    };
    const QList<Case> cases{
        {"short code", QStringLiteral("```cpp\nint x = 1;\n```"), 1, {}},
        {"code of many lines", QStringLiteral("```cpp\n") + manyLines + QStringLiteral("```"), 2,
         QStringLiteral("代码过长，已截断")},
        {"one long code line", QStringLiteral("```json\n") + longLine + QStringLiteral("\n```"), 2,
         QStringLiteral("代码过长，已截断")},
        // Its 8,000 characters shown in pieces of 1,000.
        {"one long paragraph", QStringLiteral("**字** ").repeated(20'000), 9, QStringLiteral("段落过长，已截断")},
        {"many paragraphs", QStringLiteral("段落\n\n").repeated(5'000), 1'001, closing},
        // Every list item adds its marker's block, an empty one too.
        {"10,000 list items", items(10'000, "- item %1\n"), 1'001, closing},
        {"100,000 list items", items(100'000, "- item %1\n"), 1'001, closing},
        {"10,000 empty items", QStringLiteral("-\n").repeated(10'000), 1'001, closing},
        {"nested lists", items(5'000, "1. a%1\n   - b\n     - [ ] c\n"), 1'001, closing},
        {"a list in a quote", items(10'000, "> - item %1\n"), 1'001, closing},
        {"a cut paragraph at the cap",
         QStringLiteral("段落\n\n").repeated(999) + QStringLiteral("长").repeated(20'000) + QStringLiteral("\n\n段落"),
         1'001, closing},
        {"a picture without alt text at a long address",
         QStringLiteral("![](https://e.example/") + QString(300'000, u'a') + u')', 9,
         QStringLiteral("段落过长，已截断")},
        {"a long heading", QStringLiteral("# ") + QStringLiteral("标题").repeated(500'000), 2,
         QStringLiteral("标题过长，已截断")},
        {"a table of large cells",
         QStringLiteral("| a | b |\n|---|---|\n") + (u'|' + QStringLiteral("格").repeated(40'000) + u'|' +
                                                     QStringLiteral("格").repeated(40'000) + u'|' + u'\n')
                                                        .repeated(7),
         2, QStringLiteral("表格过大，已截断")},
        {"a long address in a table cell",
         QStringLiteral("| a |\n|---|\n| [x](https://e.example/") + QString(300'000, u'a') + QStringLiteral(") |"),
         1,
         {}},
        {"text nested past the walk's depth", QString(60, u'>') + u' ' + QStringLiteral("深").repeated(100'000), 2,
         QStringLiteral("内容过长，已截断")},
    };
    for (const Case &c : cases) {
        const AIRenderedMarkdown r = AIMarkdownRenderer::render(c.markdown, island());
        ASSERT_EQ(r.blocks.size(), c.blocks) << c.name;
        for (const Block &b : r.blocks) {
            EXPECT_LE(b.html.size(), 20 * AIMarkdownRenderer::kMaxShownBlockCharacters)
                << c.name << ": a block's text (coloured code's markup included) stays bounded";
            EXPECT_LE(comparable(shownText(b), false).size(), AIMarkdownRenderer::kMaxShownBlockCharacters) << c.name;
        }
        if (!c.note.isEmpty()) {
            EXPECT_EQ(shownText(r.blocks.last()), c.note) << c.name;
        }
        if (c.note == closing) {
            EXPECT_EQ(r.blocks.last().listDepth, 0) << c.name << ": the closing line stands at the answer's margin";
            EXPECT_EQ(r.blocks.last().quoteDepth, 0) << c.name;
            EXPECT_EQ(r.blocks.last().marker, Block::Marker::none) << c.name;
        }
        if (r.blocks[0].kind == Block::Kind::code) {
            EXPECT_TRUE(c.markdown.contains(r.blocks[0].code)) << c.name << ": the whole code stays with the block";
        }
    }
}

// A long paragraph is laid out as pieces of at most 1,000 characters, one under
// the other: together they show every character once, in order; a piece ends
// after a space where one is near; links and styles that run across a piece's
// end go on in the next; only the first piece has the item's marker and only
// the last the space after the paragraph.
TEST(AIMarkdownRenderer, LaysOutALongParagraphInPiecesThatKeepItsText)
{
    const auto repeated = [](const QString &unit, qsizetype size) {
        QString out;
        while (out.size() < size)
            out += unit;
        return out;
    };
    struct Case {
        const char *name;
        QString markdown;
        QString shown;
        bool breaksAfterSpaces;
    };
    const QString words = repeated(QStringLiteral("lorem ipsum dolor sit amet "), 5'000).trimmed();
    const QString chinese = repeated(QStringLiteral("没有空格的中文句子。"), 5'000);
    const QString oneWord = QString(5'000, u'w');
    const QString emoji = repeated(QStringLiteral("😀"), 5'000);
    const QString styled =
        QStringLiteral("**粗体 x** *斜 y* [链接 z](https://example.com/a) a &amp; b ").repeated(250).trimmed();
    const QString styledShown = QStringLiteral("粗体 x 斜 y 链接 z a & b ").repeated(250).trimmed();
    const QList<Case> cases{
        {"words", words, words, true},
        {"Chinese without spaces", chinese, chinese, false},
        {"one long word", oneWord, oneWord, false},
        {"emoji", emoji, emoji, false},
        {"links and styles", styled, styledShown, true},
        {"a list item's paragraph", QStringLiteral("7. ") + words, words, true},
    };
    for (const Case &c : cases) {
        const AIRenderedMarkdown r = AIMarkdownRenderer::render(c.markdown + QStringLiteral("\n\n后一段"), island());
        ASSERT_GE(r.blocks.size(), 3) << c.name;
        const QList<Block> pieces = r.blocks.mid(0, r.blocks.size() - 1);
        QString shown;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const Block &piece = pieces[i];
            const QString text = shownText(piece);
            shown += text;
            EXPECT_LE(text.size(), AIMarkdownRenderer::kLayoutPieceCharacters) << c.name;
            if (i + 1 < pieces.size()) {
                EXPECT_GE(text.size(), AIMarkdownRenderer::kLayoutPieceCharacters / 2) << c.name << " piece " << i;
                if (c.breaksAfterSpaces) {
                    EXPECT_TRUE(text.endsWith(u' ')) << c.name << " piece " << i;
                }
            }
            EXPECT_EQ(piece.marker != Block::Marker::none, i == 0 && c.markdown.startsWith(u'7')) << c.name;
            EXPECT_EQ(piece.spaceAfter > 0, i + 1 == pieces.size()) << c.name;
            EXPECT_EQ(piece.listDepth, c.markdown.startsWith(u'7') ? 1 : 0) << c.name;
            // Every run of the styled text keeps its look in whichever piece it is.
            QTextDocument document;
            document.setHtml(piece.html);
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextFragment f = it.fragment();
                    const QString t = f.text().trimmed();
                    if (t == u"粗体" || t == u"x" || t == u"粗体 x") {
                        EXPECT_EQ(f.charFormat().fontWeight(), 600) << c.name << " piece " << i;
                    }
                    if (t == u"斜" || t == u"y" || t == u"斜 y") {
                        EXPECT_TRUE(f.charFormat().fontItalic()) << c.name << " piece " << i;
                    }
                    if (t == u"链接" || t == u"z" || t == u"链接 z") {
                        EXPECT_EQ(f.charFormat().anchorHref(), QStringLiteral("https://example.com/a")) << c.name;
                    }
                }
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(shownText(r.blocks.last()), QStringLiteral("后一段")) << c.name;
    }
}

TEST(AIMarkdownRenderer, ShowsARemoteImageAsItsAltTextLinkingToIt)
{
    const Block b =
        AIMarkdownRenderer::render(QStringLiteral("![日落](https://example.com/sun.png)"), island()).blocks[0];
    EXPECT_EQ(shownText(b), QStringLiteral("日落"));
    EXPECT_EQ(hrefsIn(b.html), QStringList{QStringLiteral("https://example.com/sun.png")});
    // Without alt text the address itself is the link's text.
    const Block bare = AIMarkdownRenderer::render(QStringLiteral("![](https://example.com/a.png)"), island()).blocks[0];
    EXPECT_EQ(shownText(bare), QStringLiteral("https://example.com/a.png"));
    // An address too long to be one a person follows shows as text.
    const QString address = QStringLiteral("https://example.com/") + QString(2'000 - 20, u'a');
    for (const QString &link : {QStringLiteral("[链接](%1)"), QStringLiteral("![](%1)")}) {
        const Block longest = AIMarkdownRenderer::render(link.arg(address), island()).blocks[0];
        EXPECT_EQ(hrefsIn(longest.html).size(), 1) << link.toStdString();
        // Its 2,001 characters as one paragraph, laid out in pieces.
        const AIRenderedMarkdown tooLong = AIMarkdownRenderer::render(link.arg(address + u'a'), island());
        QString shown;
        for (const Block &piece : tooLong.blocks) {
            EXPECT_TRUE(hrefsIn(piece.html).isEmpty()) << link.toStdString();
            shown += shownText(piece);
        }
        EXPECT_EQ(shown, link.startsWith(u'!') ? address + u'a' : QStringLiteral("链接"));
    }
}

// cmark-gfm's HTML of a text, each table row showing its first `kept` cells.
QString cmarkHtmlShowing(const QString &markdown, int kept)
{
    const QString html = cmarkRendering(markdown, [](cmark_node *document, cmark_parser *parser) {
        return cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    });
    QStringList shown;
    int cell = 0;
    for (const QString &line : html.split(u'\n')) { // one line per row and per cell
        if (line == QLatin1String("<tr>"))
            cell = 0;
        if ((line.startsWith(QLatin1String("<td")) || line.startsWith(QLatin1String("<th"))) && ++cell > kept)
            continue;
        shown << line;
    }
    return shown.join(u'\n');
}

// Rows are cut before parsing (the parser takes time by the square of a row's
// cells); cmark-gfm must read the cut text as it reads the whole one, in every
// cell that shows, and code or lines outside tables stay as they are.
TEST(MarkdownTableRows, CutsOnlyTableRowsAndKeepsTheCellsThatShow)
{
    const auto row = [](int cells, const QString &cell) {
        return u'|' + QString(u' ' + cell + QStringLiteral(" |")).repeated(cells);
    };
    const auto rule = [](int cells) { return u'|' + QStringLiteral("---|").repeated(cells); };
    const QString wide = row(40, QStringLiteral("c")) + u'\n' + rule(40) + u'\n' + row(40, QStringLiteral("v")) + u'\n';
    const auto prefixed = [](QString text, const QString &first, const QString &rest) {
        QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                lines[i].prepend(i == 0 ? first : rest);
        return lines.join(u'\n');
    };
    struct Case {
        const char *name;
        QString markdown;
        bool cut;
    };
    const QList<Case> cases{
        {"a wide table", wide + row(40, QStringLiteral("w")) + QStringLiteral("\n\nafter"), true},
        {"after a paragraph line", QStringLiteral("段落\n") + wide, true},
        {"in a quote", prefixed(wide, QStringLiteral("> "), QStringLiteral("> ")), true},
        {"in a list item", prefixed(wide, QStringLiteral("- "), QStringLiteral("  ")), true},
        {"rows wider than the header",
         row(3, QStringLiteral("h")) + u'\n' + rule(3) + u'\n' + row(40, QStringLiteral("v")), true},
        {"escaped pipes and code spans",
         row(40, QStringLiteral("a\\|b")) + u'\n' + rule(40) + u'\n' + row(40, QStringLiteral("`x|y` \\\\| **z|w**")),
         true},
        {"line breaks with carriage returns", QString(wide).replace(QStringLiteral("\n"), QStringLiteral("\r\n")),
         true},
        {"a header wider than its rule",
         row(40, QStringLiteral("c")) + u'\n' + rule(39) + u'\n' + row(40, QStringLiteral("v")), false},
        {"fenced code", QStringLiteral("```\n") + wide + QStringLiteral("```\n"), false},
        {"tilde fence in a quote",
         prefixed(QStringLiteral("~~~~\n") + wide + QStringLiteral("~~~~"), QStringLiteral("> "), QStringLiteral("> ")),
         false},
        {"indented code", prefixed(wide, QStringLiteral("    "), QStringLiteral("    ")), false},
        {"a paragraph of pipes", QStringLiteral("a|").repeated(60) + QStringLiteral("\nb|").repeated(3), false},
        {"a heading after a table", QStringLiteral("| a |\n|---|\n# ") + QStringLiteral("h|").repeated(60), false},
        {"a list item after a table", QStringLiteral("| a |\n|---|\n- ") + QStringLiteral("i|").repeated(60), false},
        {"a line outside the quote of its table",
         prefixed(QStringLiteral("| a |\n|---|"), QStringLiteral("> "), QStringLiteral("> ")) + u'\n' +
             row(40, QStringLiteral("v")),
         false},
        {"after a blank line", QStringLiteral("| a |\n|---|\n\n") + row(40, QStringLiteral("p")), false},
    };
    for (const Case &c : cases) {
        const QString cut = MarkdownTableRows::cutWideRows(c.markdown, 25);
        EXPECT_EQ(cut != c.markdown, c.cut) << c.name;
        EXPECT_EQ(cmarkHtmlShowing(cut, 25), cmarkHtmlShowing(c.markdown, 25)) << c.name;
    }
}

TEST(AIMarkdownLinks, OpensOnlyWebAndMailLinks)
{
    const QStringList allowed{QStringLiteral("https://example.com/a?b=1"), QStringLiteral("http://localhost:8080/"),
                              QStringLiteral("HTTPS://EXAMPLE.COM"), QStringLiteral("mailto:me@example.com")};
    const QStringList refused{QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                              QStringLiteral("data:text/html,x"),    QStringLiteral("ftp://example.com/"),
                              QStringLiteral("docs/page.html"),      QStringLiteral("//example.com/x"),
                              QStringLiteral("https:///nohost"),     QStringLiteral("mailto:"),
                              QStringLiteral("corvane://settings"),  QString()};
    for (const QString &link : allowed)
        EXPECT_TRUE(AIMarkdownLinks::openableUrl(link)) << link.toStdString();
    for (const QString &link : refused)
        EXPECT_FALSE(AIMarkdownLinks::openableUrl(link)) << link.toStdString();
}

// ---- code colours -------------------------------------------------------------------

QColor colorOf(const QList<AICodePiece> &pieces, const QString &text)
{
    for (const AICodePiece &piece : pieces)
        if (piece.text.contains(text))
            return piece.color.value_or(QColor());
    return {};
}

TEST(TulnCodeSyntaxHighlighter, ColoursTokensWithThePalette)
{
    const AICodePalette &dark = AICodePalette::dark();
    const AICodePalette &light = AICodePalette::light();
    // Our own grammar: an empty or unknown tag.
    for (const QString &tag : {QString(), QStringLiteral("no-such-language")}) {
        const auto pieces = TulnCodeSyntaxHighlighter::highlight(
            QStringLiteral("#include <x>\nlet value = Foo.make(42) // note\nreturn \"s\""), tag, dark);
        EXPECT_EQ(colorOf(pieces, QStringLiteral("#include")), dark.color(AICodeTokenType::preprocessing));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("let")), dark.color(AICodeTokenType::keyword));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("Foo")), dark.color(AICodeTokenType::type));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("make")), dark.color(AICodeTokenType::call));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("42")), dark.color(AICodeTokenType::number));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("// note")), dark.color(AICodeTokenType::comment));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("\"s\"")), dark.color(AICodeTokenType::string));
        EXPECT_EQ(colorOf(pieces, QStringLiteral("value")), dark.plainText);
    }
    // A language source-highlight knows, with the light palette.
    const auto python = TulnCodeSyntaxHighlighter::highlight(QStringLiteral("def f(x):\n    # c\n    return 'q' + 1"),
                                                             QStringLiteral("python"), light);
    EXPECT_EQ(colorOf(python, QStringLiteral("def")), light.color(AICodeTokenType::keyword));
    EXPECT_EQ(colorOf(python, QStringLiteral("# c")), light.color(AICodeTokenType::comment));
    EXPECT_EQ(colorOf(python, QStringLiteral("'q'")), light.color(AICodeTokenType::string));
    // Nothing is lost or added, white space stays uncoloured.
    for (const auto &pieces :
         {python, TulnCodeSyntaxHighlighter::highlight(QStringLiteral("a  b\n\tc"), QString(), dark)}) {
        QString joined;
        for (const AICodePiece &piece : pieces) {
            joined += piece.text;
            if (piece.text.trimmed().isEmpty()) {
                EXPECT_FALSE(piece.color);
            }
        }
        EXPECT_FALSE(joined.isEmpty());
    }
    // Without a tag at all nothing is tokenised.
    EXPECT_EQ(TulnCodeSyntaxHighlighter::highlight(QStringLiteral("let x"), std::nullopt, dark),
              (QList<AICodePiece>{{QStringLiteral("let x"), std::nullopt}}));
}

// A line over the cap stays plain (every character of it), the lines around it
// are coloured.
TEST(TulnCodeSyntaxHighlighter, LeavesLinesOverTheCapPlain)
{
    const AICodePalette &dark = AICodePalette::dark();
    const QString json = QStringLiteral("{") + QStringLiteral("\"key\": [1, true, \"v\"], ").repeated(200) +
                         QStringLiteral("\"end\": 0}");
    ASSERT_GT(json.size(), TulnCodeSyntaxHighlighter::kMaxColouredLineLength);
    for (const QString &tag : {QStringLiteral("json"), QStringLiteral("cpp"), QString()}) {
        const QString code = QStringLiteral("return 1;\n") + json + QStringLiteral("\nreturn 2;");
        const auto pieces = TulnCodeSyntaxHighlighter::highlight(code, tag, dark);
        QString joined;
        for (const AICodePiece &piece : pieces)
            joined += piece.text;
        EXPECT_EQ(joined, code) << tag.toStdString();
        EXPECT_TRUE(pieces.contains(AICodePiece{json, dark.plainText})) << tag.toStdString();
        if (tag != QStringLiteral("json")) {
            EXPECT_EQ(colorOf(pieces, QStringLiteral("return")), dark.color(AICodeTokenType::keyword))
                << tag.toStdString();
        }
    }
    // A minified line of 1,999 characters is one plain run, not hundreds of
    // coloured ones; at the cap a line is still coloured, one character more is not.
    const QString minified = QStringLiteral("a(1, 'b'); ").repeated(200).left(1999);
    const QString atCap = minified.left(TulnCodeSyntaxHighlighter::kMaxColouredLineLength);
    for (const QString &tag : {QStringLiteral("js"), QStringLiteral("json"), QString()}) {
        EXPECT_EQ(TulnCodeSyntaxHighlighter::highlight(minified, tag, dark),
                  (QList<AICodePiece>{{minified, dark.plainText}}))
            << tag.toStdString();
        EXPECT_GT(TulnCodeSyntaxHighlighter::highlight(atCap, tag, dark).size(), 1) << tag.toStdString();
        const QString over = minified.left(atCap.size() + 1);
        EXPECT_EQ(TulnCodeSyntaxHighlighter::highlight(over, tag, dark), (QList<AICodePiece>{{over, dark.plainText}}))
            << tag.toStdString();
    }
}

TEST(AIMarkdownRenderer, PicksTheCodePaletteBySurfaceAndAppearance)
{
    const QString markdown = QStringLiteral("```\nreturn x\n```");
    const auto keywordIn = [&](const AIMarkdownRenderOptions &options) {
        return AIMarkdownRenderer::render(markdown, options).blocks[0].html;
    };
    const QString darkKeyword = AICodePalette::dark().color(AICodeTokenType::keyword).name();
    const QString lightKeyword = AICodePalette::light().color(AICodeTokenType::keyword).name();
    // The user's bubble keeps its surface's palette.
    EXPECT_TRUE(
        keywordIn(AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, true, false)).contains(darkKeyword));
    EXPECT_TRUE(
        keywordIn(AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, false)).contains(darkKeyword));
    EXPECT_TRUE(
        keywordIn(AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, false, false)).contains(lightKeyword));
    EXPECT_TRUE(keywordIn(AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, false, true)).contains(darkKeyword));
}

// ---- the cache ----------------------------------------------------------------------

TEST(AIMarkdownCache, RendersEachMessageOnceUntilItsTextChanges)
{
    AIMarkdownCache cache(8);
    const qint64 before = AIMarkdownRenderer::renderCount();
    const auto first = cache.rendered(QStringLiteral("m1"), QStringLiteral("**a**"), island());
    EXPECT_EQ(cache.rendered(QStringLiteral("m1"), QStringLiteral("**a**"), island()), first);
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - before, 1);
    // Another look of the same message, and a changed text, are rendered anew.
    const auto user = AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, true, false);
    EXPECT_NE(cache.rendered(QStringLiteral("m1"), QStringLiteral("**a**"), user), first);
    EXPECT_NE(cache.rendered(QStringLiteral("m1"), QStringLiteral("**b**"), island()), first);
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - before, 3);
    // Bounded: the least recently used entry goes first.
    for (int i = 0; i < 8; ++i)
        (void)cache.rendered(QStringLiteral("x%1").arg(i), QStringLiteral("x"), island());
    const qint64 filled = AIMarkdownRenderer::renderCount();
    (void)cache.rendered(QStringLiteral("m1"), QStringLiteral("**b**"), island());
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - filled, 1);
}

// ---- attachments ----------------------------------------------------------------------

TEST(ChatAttachmentFactory, TakesTheKindFromTheLowerCasedExtension)
{
    struct Case {
        QString path;
        ChatAttachment::Kind kind;
    };
    const QList<Case> cases{
        {QStringLiteral("/a/photo.PNG"), ChatAttachment::Kind::image},
        {QStringLiteral("/a/shot.Heic"), ChatAttachment::Kind::image},
        {QStringLiteral("/a/scan.TIFF"), ChatAttachment::Kind::image},
        {QStringLiteral("/a/x.jpeg"), ChatAttachment::Kind::image},
        {QStringLiteral("/a/x.webp"), ChatAttachment::Kind::image},
        {QStringLiteral("/a/paper.PDF"), ChatAttachment::Kind::pdf},
        {QStringLiteral("/a/scan.tif"), ChatAttachment::Kind::document},
        {QStringLiteral("/a/x.bmp"), ChatAttachment::Kind::document},
        {QStringLiteral("/a/x.svg"), ChatAttachment::Kind::document},
        {QStringLiteral("/a/README"), ChatAttachment::Kind::document},
    };
    for (const Case &c : cases) {
        const ChatAttachment a = ChatAttachmentFactory::fromFileURL(QUrl::fromLocalFile(c.path));
        EXPECT_EQ(a.kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(a.fileName, QFileInfo(c.path).fileName());
        EXPECT_EQ(a.localPath, c.path);
        EXPECT_FALSE(a.mimeType);
    }
    EXPECT_NE(ChatAttachmentFactory::fromFileURL(QUrl::fromLocalFile(QStringLiteral("/a/x.png"))).id,
              ChatAttachmentFactory::fromFileURL(QUrl::fromLocalFile(QStringLiteral("/a/x.png"))).id);
}

TEST(ChatAttachmentOpening, OpensPlainFilesAndFoldersAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    const QString script = dir.filePath(QStringLiteral("run.sh"));
    const QString groupExec = dir.filePath(QStringLiteral("group.bin"));
    const QString linkToScript = dir.filePath(QStringLiteral("innocent.txt"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(writeExecutableScript(script, "true"));
    ASSERT_TRUE(writeExecutableScript(groupExec, "true", QFile::ReadOwner | QFile::ExeGroup));
    ASSERT_TRUE(QFile::link(script, linkToScript));
    ASSERT_TRUE(QDir().mkpath(folder));

    using ChatAttachmentOpening::decide;
    EXPECT_EQ(decide(plain).open, QUrl::fromLocalFile(plain));
    EXPECT_EQ(decide(folder).open, QUrl::fromLocalFile(folder));
    for (const QString &path : {script, groupExec, linkToScript, dir.filePath(QStringLiteral("gone.txt")),
                                QStringLiteral("/dev/null"), QStringLiteral("relative/notes.txt")}) {
        const auto decision = decide(path);
        EXPECT_FALSE(decision.open) << path.toStdString();
        EXPECT_FALSE(decision.refusal.isEmpty()) << path.toStdString();
    }
    // No path: nothing to open and nothing to say.
    EXPECT_FALSE(decide(std::nullopt).open);
    EXPECT_TRUE(decide(std::nullopt).refusal.isEmpty());

    using ChatAttachmentOpening::thumbnailUrl;
    EXPECT_EQ(thumbnailUrl(ChatAttachment::Kind::image, plain), QUrl::fromLocalFile(plain));
    EXPECT_TRUE(thumbnailUrl(ChatAttachment::Kind::document, plain).isEmpty());
    EXPECT_TRUE(thumbnailUrl(ChatAttachment::Kind::image, QStringLiteral("/dev/zero")).isEmpty());
    EXPECT_TRUE(thumbnailUrl(ChatAttachment::Kind::image, dir.filePath(QStringLiteral("gone.png"))).isEmpty());
}

} // namespace
