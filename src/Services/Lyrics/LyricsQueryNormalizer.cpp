#include "Services/Lyrics/LyricsQueryNormalizer.h"

#include "Foundation/Text/IcuRegex.h"
#include "Foundation/Text/UnicodeText.h"

#include <QSet>

namespace LyricsQueryNormalizer {

namespace {

const QString kRemovalPatterns[] = {
    QStringLiteral(R"(\([^)]*\))"),
    QStringLiteral(u"（[^）]*）"),
    QStringLiteral(R"(\[[^\]]*\])"),
};

const QString kContentPatterns[] = {
    QStringLiteral(R"(\(([^)]*)\))"),
    QStringLiteral(u"（([^）]*)）"),
    QStringLiteral(R"(\[([^\]]*)\])"),
};

const QString kEditionSuffixPatterns[] = {
    QStringLiteral(R"(\s*-\s*\d{4}\s+Remaster(ed)?(\s+Version)?$)"),
    QStringLiteral(R"(\s*-\s*Remaster(ed)?(\s+\d{4})?(\s+Version)?$)"),
    QStringLiteral(R"(\s*-\s*Live(\s+.*)?$)"),
    QStringLiteral(R"(\s*-\s*Radio Edit$)"),
    QStringLiteral(R"(\s*-\s*Single Version$)"),
    QStringLiteral(R"(\s*-\s*Album Version$)"),
    QStringLiteral(R"(\s*-\s*Extended Version$)"),
    QStringLiteral(R"(\s*-\s*Original Mix$)"),
    QStringLiteral(R"(\s*-\s*Mono Version$)"),
    QStringLiteral(R"(\s*-\s*Stereo Version$)"),
};

const QString kTitleSeparators[] = {QStringLiteral(" / "), QStringLiteral("/"), QStringLiteral(" - "),
                                    QStringLiteral(u" – ")};
const QString kArtistSeparators[] = {QStringLiteral(","), QStringLiteral(" & "), QStringLiteral(" and "),
                                     QStringLiteral(u"、"), QStringLiteral(" / ")};
const QString kFeaturing = QStringLiteral(R"((?i)\s+(feat\.|ft\.|with)\s+)");

QString collapsed(const QString &text)
{
    const std::optional<IcuRegex> whitespace = IcuRegex::compile(QStringLiteral(R"(\s+)"));
    const QString joined = whitespace ? whitespace->replaceAll(text, QStringLiteral(" ")) : text;
    return UnicodeText::trimmed(joined);
}

// Ordered, case-insensitively distinct forms; the first spelling added wins.
class VariantList {
public:
    void add(const QString &candidate)
    {
        const QString form = collapsed(candidate);
        if (form.isEmpty())
            return;
        const QString key = UnicodeText::lowercased(form);
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_forms.append(form);
    }
    [[nodiscard]] QStringList forms() const { return m_forms; }

private:
    QSet<QString> m_seen;
    QStringList m_forms;
};

} // namespace

QString stripParentheticals(const QString &title)
{
    QString text = title;
    for (const QString &pattern : kRemovalPatterns) {
        if (const std::optional<IcuRegex> regex = IcuRegex::compile(pattern))
            text = regex->replaceAll(text, QString());
    }
    return collapsed(text);
}

QString stripEditionSuffixes(const QString &title)
{
    QString text = UnicodeText::trimmed(title);
    bool changedInPass = true;
    while (changedInPass) {
        changedInPass = false;
        for (const QString &pattern : kEditionSuffixPatterns) {
            const std::optional<IcuRegex> regex = IcuRegex::compile(pattern, true);
            if (!regex)
                continue;
            const QString result = regex->replaceAll(text, QString());
            if (result != text) {
                text = UnicodeText::trimmed(result);
                changedInPass = true;
            }
        }
    }
    return text;
}

QStringList parentheticalContents(const QString &title)
{
    QStringList contents;
    for (const QString &pattern : kContentPatterns) {
        const std::optional<IcuRegex> regex = IcuRegex::compile(pattern);
        if (!regex)
            continue;
        for (const IcuRegex::Match &match : regex->matches(title)) {
            const QString content = UnicodeText::trimmed(match.captured(title, 1));
            if (!content.isEmpty())
                contents.append(content);
        }
    }
    return contents;
}

QStringList titleVariants(const QString &title)
{
    VariantList variants;
    variants.add(title);
    variants.add(stripParentheticals(title));
    variants.add(stripEditionSuffixes(title));
    variants.add(stripEditionSuffixes(stripParentheticals(title)));
    for (const QString &content : parentheticalContents(title))
        variants.add(content);
    for (const QString &separator : kTitleSeparators) {
        if (!title.contains(separator))
            continue;
        for (const QString &piece : title.split(separator)) {
            variants.add(piece);
            variants.add(stripParentheticals(piece));
        }
    }
    return variants.forms();
}

QStringList artistVariants(const QString &artist)
{
    VariantList variants;
    variants.add(artist);
    if (const std::optional<IcuRegex> featuring = IcuRegex::compile(kFeaturing)) {
        if (const std::optional<IcuRegex::Match> match = featuring->firstMatch(artist))
            variants.add(artist.left(match->groups[0].start));
    }
    for (const QString &separator : kArtistSeparators) {
        if (!artist.contains(separator))
            continue;
        for (const QString &piece : artist.split(separator))
            variants.add(piece);
    }
    return variants.forms();
}

} // namespace LyricsQueryNormalizer
