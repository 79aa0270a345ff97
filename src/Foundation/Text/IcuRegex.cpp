#include "Foundation/Text/IcuRegex.h"

#include <unicode/regex.h>

#include <limits>

namespace {
icu::UnicodeString alias(const QString &text)
{
    // Read-only alias of the QString's buffer; the caller keeps `text` alive.
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}
} // namespace

IcuRegex::IcuRegex() = default;
IcuRegex::IcuRegex(IcuRegex &&) noexcept = default;
IcuRegex &IcuRegex::operator=(IcuRegex &&) noexcept = default;
IcuRegex::~IcuRegex() = default;

std::optional<IcuRegex> IcuRegex::compile(const QString &pattern, bool caseInsensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    icu::UnicodeString source(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    IcuRegex regex;
    regex.m_pattern = std::move(compiled);
    return regex;
}

QList<IcuRegex::Match> IcuRegex::collect(const QString &text, qsizetype limit) const
{
    QList<Match> result;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return result;
    const int32_t groupCount = matcher->groupCount();
    while (result.size() < limit && matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        for (int32_t g = 0; g <= groupCount; ++g) {
            const int32_t start = matcher->start(g, status);
            const int32_t end = matcher->end(g, status);
            if (U_FAILURE(status) || start < 0)
                match.groups.append(Group{});
            else
                match.groups.append(Group{start, end - start});
        }
        result.append(match);
    }
    return result;
}

QList<IcuRegex::Match> IcuRegex::matches(const QString &text) const
{
    return collect(text, std::numeric_limits<qsizetype>::max());
}

std::optional<IcuRegex::Match> IcuRegex::firstMatch(const QString &text) const
{
    QList<Match> found = collect(text, 1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QString IcuRegex::replaceAll(const QString &text, const QString &replacement) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString out = matcher->replaceAll(
        icu::UnicodeString(reinterpret_cast<const UChar *>(replacement.utf16()), int32_t(replacement.size())), status);
    if (U_FAILURE(status))
        return text;
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}
