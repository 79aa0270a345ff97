/*
 * Turns the text of a code block into coloured pieces, and such pieces into HTML. The text is
 * divided into runs around overlong lines, and each run goes first to the source-highlight grammar
 * found for its language tag. If there is none, or it throws, a hand-written tokenizer goes over
 * the same run with a fresh builder. Both ways report to a builder made from the palette's format,
 * which yields the pieces. Grammars are looked up and kept per thread, while loading them is
 * serialised across threads by one mutex.
 */
#include "Modules/Markdown/TulnCodeSyntaxHighlighter.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <exception>
#include <map>
#include <memory>
#include <mutex>

// This code also runs inside the Markdown module, which has no log of its own:
// Qt's message handler, which the application routes to its log, carries it.
namespace {
Q_LOGGING_CATEGORY(grammarLog, "ai")
} // namespace

namespace TulnCodeSyntaxHighlighter {

namespace {

// ---- our own grammar -------------------------------------------------------

const QSet<QString> &keywords()
{
    // Built once, on the first call; C++ makes that initialisation safe when several threads
    // arrive together. Lookup is case-sensitive, which is why "true" and "True" both stand in the
    // list.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        const char *const list[] = {
            "abstract",  "and",       "as",      "async",     "auto",    "await",      "bool",      "break",
            "case",      "catch",     "char",    "class",     "const",   "continue",   "def",       "default",
            "defer",     "del",       "delete",  "do",        "done",    "double",     "echo",      "elif",
            "else",      "enum",      "esac",    "except",    "export",  "extends",    "extension", "false",
            "fi",        "final",     "finally", "float",     "fn",      "for",        "from",      "func",
            "function",  "go",        "guard",   "if",        "impl",    "implements", "import",    "in",
            "int",       "interface", "is",      "lambda",    "let",     "local",      "long",      "loop",
            "match",     "mod",       "mut",     "namespace", "new",     "nil",        "None",      "not",
            "null",      "of",        "or",      "override",  "package", "pass",       "private",   "protected",
            "protocol",  "pub",       "public",  "raise",     "return",  "self",       "static",    "string",
            "struct",    "super",     "switch",  "template",  "then",    "this",       "throw",     "throws",
            "trait",     "true",      "True",    "False",     "try",     "type",       "typedef",   "typename",
            "undefined", "use",       "using",   "var",       "void",    "where",      "while",     "with",
            "yield",
        };
        for (const char *word : list)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Looked up only for the word right after a "#", so "if" and "else" can be here as well as among
// the keywords.
const QSet<QString> &preprocessorWords()
{
    static const QSet<QString> words{
        QStringLiteral("include"), QStringLiteral("define"), QStringLiteral("undef"),  QStringLiteral("if"),
        QStringLiteral("ifdef"),   QStringLiteral("ifndef"), QStringLiteral("else"),   QStringLiteral("elif"),
        QStringLiteral("endif"),   QStringLiteral("pragma"), QStringLiteral("import"), QStringLiteral("error"),
    };
    return words;
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index of the first character after a string opened at `at`, or the end of
// the line for an unclosed one (a backtick string may span lines).
qsizetype stringEnd(const QString &code, qsizetype at)
{
    // For "a\"b" with its quotes, opened at 0, the backslash at 2 moves the scan to 4, the quote
    // at 5 closes the string and 6 is returned.
    const QChar quote = code[at];
    qsizetype i = at + 1;
    while (i < code.size()) {
        const QChar c = code[i];
        // The escaped character is skipped unseen, even a newline. A backslash at the very end
        // takes i past the text; the loop then stops and the size is returned, so the result stays
        // in range.
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c == quote)
            return i + 1;
        // The newline is left out of the string, so the tokenizer reads it next as white space and
        // an unclosed quote colours no further than its own line.
        if (c == u'\n' && quote != u'`')
            return i;
        ++i;
    }
    return code.size();
}

qsizetype lineEnd(const QString &code, qsizetype at)
{
    const qsizetype end = code.indexOf(u'\n', at);
    return end < 0 ? code.size() : end;
}

// Only spaces before `at` on its line.
bool startsLine(const QString &code, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && code[i] != u'\n'; --i)
        if (!code[i].isSpace())
            return false;
    return true;
}

// Does not cross a newline: a "(" on the next line makes no call of the word before it. At the end
// of the text the null character is returned, which matches no bracket.
QChar nextNonSpace(const QString &code, qsizetype at)
{
    while (at < code.size() && (code[at] == u' ' || code[at] == u'\t'))
        ++at;
    return at < code.size() ? code[at] : QChar();
}

// ---- source-highlight ------------------------------------------------------

// Hands each piece that source-highlight reports to our builder, with the token
// type its grammar element stands for (none: plain text).
class PieceFormatter : public srchilite::Formatter {
public:
    // Takes the builder pointer by reference, since it is still null when the formatters are made;
    // each later block is reached through the same slot.
    PieceFormatter(TulnCodeTextFormat::Builder *&builder, std::optional<AICodeTokenType> type)
        : m_builder(builder), m_type(type)
    {
    }

    // Uses the builder without a null check, so it may run only while highlightWith has one set.
    void format(const std::string &s, const srchilite::FormatterParams *) override
    {
        const QString text = QString::fromStdString(s);
        if (!m_type) {
            addPlain(text);
            return;
        }
        m_builder->addToken(text, *m_type);
    }

private:
    // Splits plain text so white space stays uncoloured.
    void addPlain(const QString &text)
    {
        // Cuts at each change between white space and other characters: "a = b" gives five runs,
        // "a", " ", "=", " " and "b".
        qsizetype start = 0;
        while (start < text.size()) {
            const bool space = text[start].isSpace();
            qsizetype end = start;
            while (end < text.size() && text[end].isSpace() == space)
                ++end;
            const QString run = text.mid(start, end - start);
            if (space)
                m_builder->addWhitespace(run);
            else
                m_builder->addPlainText(run);
            start = end;
        }
    }

    TulnCodeTextFormat::Builder *&m_builder;
    std::optional<AICodeTokenType> m_type;
};

// One grammar, loaded on first use and kept: building one compiles all its
// expressions. The builder it feeds is swapped in for each block.
struct LoadedGrammar {
    srchilite::HighlightStatePtr state;
    // The slot every formatter of this grammar refers to, null except while highlightWith runs.
    // The formatters hold its address, so a LoadedGrammar must not be moved or copied once they
    // exist; the map keeps it behind a unique_ptr for that.
    TulnCodeTextFormat::Builder *builder = nullptr;
    std::unique_ptr<srchilite::FormatterManager> formatters;
};

// Keeps two maps: one by file, which owns the grammars, and one by tag, which only points to them.
// Tags that map to the same file therefore share one grammar.
class SourceHighlightGrammars {
public:
    // One set per thread: a loaded grammar keeps the state of the block it
    // colours, and messages are rendered on the GUI thread and on the pool.
    static SourceHighlightGrammars &shared()
    {
        thread_local std::unique_ptr<SourceHighlightGrammars> grammars;
        if (!grammars) {
            // The constructor runs under the same mutex as load. It is released before returning,
            // as load takes it again and a std::mutex cannot be locked twice by one thread.
            const std::lock_guard lock(loading());
            grammars.reset(new SourceHighlightGrammars);
        }
        return *grammars;
    }

    // The grammar for a language tag, or none when source-highlight has none.
    LoadedGrammar *grammar(const QString &language)
    {
        const QString key = language.trimmed();
        if (key.isEmpty())
            return nullptr;
        // A hit may be a null pointer: a tag that found no grammar, or whose grammar failed to
        // load, is remembered too and not tried again on this thread.
        if (auto it = m_byTag.find(key); it != m_byTag.end())
            return it->second;
        LoadedGrammar *found = load(key);
        m_byTag[key] = found;
        return found;
    }

private:
    SourceHighlightGrammars()
        : m_dataDir(srchilite::Settings::getDefaultDataDir()), m_langMap(m_dataDir, "lang.map"),
          m_manager(&m_ruleFactory)
    {
    }

    // source-highlight reads its language files with a parser of global state.
    static std::mutex &loading()
    {
        // One mutex for the whole process, unlike the grammars, because the state it protects is
        // shared by the threads.
        static std::mutex mutex;
        return mutex;
    }

    LoadedGrammar *load(const QString &tag)
    {
        const std::lock_guard lock(loading());
        try {
            // The tag is tried as written, then in lower case, so "Python" can still find an entry
            // listed as "python".
            std::string file = m_langMap.getMappedFileName(tag.toStdString());
            if (file.empty())
                file = m_langMap.getMappedFileName(tag.toLower().toStdString());
            if (file.empty())
                return nullptr;
            if (auto it = m_byFile.find(file); it != m_byFile.end())
                return it->second.get();
            auto loaded = std::make_unique<LoadedGrammar>();
            // May throw. Nothing has been put in m_byFile yet, so the unfinished grammar is simply
            // freed and grammar() records null for the tag.
            loaded->state = m_manager.getHighlightState(m_dataDir, file);
            // The manager's default: an element without a formatter of its own below comes out as
            // plain text.
            auto plain = srchilite::FormatterPtr(new PieceFormatter(loaded->builder, std::nullopt));
            loaded->formatters = std::make_unique<srchilite::FormatterManager>(plain);
            const auto add = [&](const char *element, AICodeTokenType type) {
                loaded->formatters->addFormatter(element,
                                                 srchilite::FormatterPtr(new PieceFormatter(loaded->builder, type)));
            };
            // The names are the elements source-highlight's language files report. Several share
            // one type, so an escape inside a string, reported as "specialchar", keeps the
            // string's colour.
            add("keyword", AICodeTokenType::keyword);
            add("type", AICodeTokenType::type);
            add("classname", AICodeTokenType::type);
            add("usertype", AICodeTokenType::type);
            add("string", AICodeTokenType::string);
            add("regexp", AICodeTokenType::string);
            add("specialchar", AICodeTokenType::string);
            add("function", AICodeTokenType::call);
            add("number", AICodeTokenType::number);
            add("comment", AICodeTokenType::comment);
            add("todo", AICodeTokenType::comment);
            add("preproc", AICodeTokenType::preprocessing);
            add("variable", AICodeTokenType::property);
            add("property", AICodeTokenType::property);
            // Taken before the move, which leaves `loaded` null.
            LoadedGrammar *raw = loaded.get();
            m_byFile[file] = std::move(loaded);
            return raw;
        } catch (const std::exception &) {
            qCWarning(grammarLog, "A code grammar did not load; using the default one");
        } catch (...) {
            qCWarning(grammarLog, "A code grammar did not load; using the default one");
        }
        return nullptr;
    }

    // The order of these members matters, as they are initialised in it: the language map reads
    // the data directory, and the manager is given the rule factory's address.
    std::string m_dataDir;
    srchilite::LangMap m_langMap;
    srchilite::RegexRuleFactory m_ruleFactory;
    srchilite::LangDefManager m_manager;
    std::map<QString, LoadedGrammar *> m_byTag;
    std::map<std::string, std::unique_ptr<LoadedGrammar>> m_byFile;
};

// False when the grammar gave up (its expressions throw on pathological input);
// the caller then starts again with the default grammar.
bool highlightWith(LoadedGrammar &grammar, const QString &code, TulnCodeTextFormat::Builder &builder)
{
    grammar.builder = &builder;
    try {
        // One highlighter for all lines of the run, fed in order: it carries the state from line
        // to line, so a comment opened on one line goes on in the next.
        srchilite::SourceHighlighter highlighter(grammar.state);
        highlighter.setFormatterManager(grammar.formatters.get());
        highlighter.setOptimize(false);
        // Lines are passed without their newlines, which are added back between them. "a\n\nb"
        // splits into "a", "" and "b", and gets both its newlines again.
        const QStringList lines = code.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                builder.addWhitespace(QStringLiteral("\n"));
            highlighter.highlightParagraph(lines[i].toStdString());
        }
    } catch (...) {
        // The builder may already hold part of the text here, so the caller must drop it.
        grammar.builder = nullptr;
        return false;
    }
    grammar.builder = nullptr;
    return true;
}

} // namespace

// Each branch hands over the characters from i to its end and moves i there, at least one further,
// so the loop finishes and no text is lost or doubled. The order of the branches counts: comments
// are tested before a lone "/" can fall through to plain text.
void tokenizeDefault(const QString &code, TulnCodeTextFormat::Builder &builder)
{
    qsizetype i = 0;
    const qsizetype n = code.size();
    while (i < n) {
        const QChar c = code[i];
        if (c.isSpace()) {
            qsizetype end = i;
            while (end < n && code[end].isSpace())
                ++end;
            builder.addWhitespace(code.mid(i, end - i));
            i = end;
        } else if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
            const qsizetype end = lineEnd(code, i);
            builder.addToken(code.mid(i, end - i), AICodeTokenType::comment);
            i = end;
        } else if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
            const qsizetype close = code.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            builder.addToken(code.mid(i, end - i), AICodeTokenType::comment);
            i = end;
        } else if (c == u'#') {
            // "#include" and friends at the start of a line; any other "#" opens a
            // script comment.
            const qsizetype end = lineEnd(code, i);
            qsizetype word = i + 1;
            while (word < end && isIdentifierPart(code[word]))
                ++word;
            const bool directive = startsLine(code, i) && preprocessorWords().contains(code.mid(i + 1, word - i - 1));
            builder.addToken(code.mid(i, end - i),
                             directive ? AICodeTokenType::preprocessing : AICodeTokenType::comment);
            i = end;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            const qsizetype end = stringEnd(code, i);
            builder.addToken(code.mid(i, end - i), AICodeTokenType::string);
            i = end;
        } else if (c.isDigit()) {
            // A dot belongs to the number only before a digit: "3.14" is one token, while "1..5"
            // gives "1", two plain dots and "5". Letters are taken in as well, for forms such as
            // "0xFF".
            qsizetype end = i + 1;
            while (end < n && (code[end].isLetterOrNumber() || code[end] == u'_' ||
                               (code[end] == u'.' && end + 1 < n && code[end + 1].isDigit())))
                ++end;
            builder.addToken(code.mid(i, end - i), AICodeTokenType::number);
            i = end;
        } else if (isIdentifierStart(c)) {
            qsizetype end = i + 1;
            while (end < n && isIdentifierPart(code[end]))
                ++end;
            const QString word = code.mid(i, end - i);
            const bool afterDot = i > 0 && code[i - 1] == u'.';
            const bool isCall = nextNonSpace(code, end) == u'(';
            // The first match wins: "if (" stays a keyword, "a.b(" is a call and not a dot access,
            // "Foo(" is a call and not a type, and "a.Name" is a dot access and not a type.
            if (keywords().contains(word))
                builder.addToken(word, AICodeTokenType::keyword);
            else if (isCall)
                builder.addToken(word, AICodeTokenType::call);
            else if (afterDot)
                builder.addToken(word, AICodeTokenType::dotAccess);
            else if (word[0].isUpper())
                builder.addToken(word, AICodeTokenType::type);
            else
                builder.addPlainText(word);
            i = end;
        } else {
            builder.addPlainText(QString(c));
            ++i;
        }
    }
}

namespace {

// Short lines, coloured by the language's grammar or else by ours.
QList<AICodePiece> colour(const QString &code, LoadedGrammar *grammar, const TulnCodeTextFormat &format)
{
    if (grammar) {
        auto builder = format.makeBuilder();
        if (highlightWith(*grammar, code, builder))
            return builder.build();
    }
    // A new builder, as the one the grammar failed with may be partly filled. The failure holds
    // for this run only; the next one tries the grammar again.
    auto builder = format.makeBuilder();
    tokenizeDefault(code, builder);
    return builder.build();
}

} // namespace

QList<AICodePiece> highlight(const QString &code, const std::optional<QString> &language, const AICodePalette &palette)
{
    // No language at all means one uncoloured piece. A tag that is given but unknown is different:
    // it goes on with a null grammar and is coloured by the default tokenizer.
    if (!language)
        return code.isEmpty() ? QList<AICodePiece>{} : QList<AICodePiece>{{code, std::nullopt}};
    const TulnCodeTextFormat format(palette);
    LoadedGrammar *grammar = SourceHighlightGrammars::shared().grammar(*language);
    // A line over the cap stays plain; the runs of lines between are coloured.
    QList<AICodePiece> pieces;
    // Where the text not yet turned into pieces begins.
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        // Skips empty runs, and also the last flush after an overlong final line, when runStart is
        // one past the end of the text.
        if (end > runStart)
            pieces += colour(code.mid(runStart, end - runStart), grammar, format);
    };
    for (qsizetype start = 0; start <= code.size();) {
        qsizetype end = code.indexOf(u'\n', start);
        if (end < 0)
            end = code.size();
        // With a short line "ab", an overlong one and "cd", the first flush colours "ab" and its
        // newline, the long line and its newline are added by hand, and the next run starts at
        // "cd". Each run is coloured from a fresh state, so nothing carries over a long line.
        if (end - start > kMaxColouredLineLength) {
            flushRun(start);
            pieces.append({code.mid(start, end - start), palette.plainText});
            if (end < code.size())
                pieces.append({QStringLiteral("\n"), std::nullopt});
            runStart = end + 1;
        }
        start = end + 1;
    }
    flushRun(code.size());
    return pieces;
}

QString toHtml(const QList<AICodePiece> &pieces)
{
    QString html;
    for (const AICodePiece &piece : pieces) {
        const QString text = piece.text.toHtmlEscaped();
        // Both arguments are filled in one pass, so a "%1" in the code itself stays as written. A
        // piece without a colour gets no span and takes the colour of the markup around it;
        // newlines are kept as they are, not turned into tags.
        if (piece.color)
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(piece.color->name(QColor::HexRgb), text);
        else
            html += text;
    }
    return html;
}

} // namespace TulnCodeSyntaxHighlighter
