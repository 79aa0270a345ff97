#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// An ICU regular expression over QString (both are UTF-16, so offsets carry
// over). ICU's classes (\d, \s, \w) are Unicode-wide, unlike PCRE's defaults.
class IcuRegex {
public:
    struct Group {
        qsizetype start = -1; // -1 when the group took no part in the match
        qsizetype length = 0;
        [[nodiscard]] bool matched() const { return start >= 0; }
    };
    struct Match {
        QList<Group> groups; // 0 is the whole match
        [[nodiscard]] bool has(int i) const { return i < groups.size() && groups[i].matched(); }
        [[nodiscard]] QString captured(const QString &text, int i) const
        {
            return has(i) ? text.mid(groups[i].start, groups[i].length) : QString();
        }
    };

    // None when the pattern does not compile.
    static std::optional<IcuRegex> compile(const QString &pattern, bool caseInsensitive = false);

    [[nodiscard]] QList<Match> matches(const QString &text) const;
    [[nodiscard]] std::optional<Match> firstMatch(const QString &text) const;
    [[nodiscard]] QString replaceAll(const QString &text, const QString &replacement) const;

    IcuRegex(IcuRegex &&) noexcept;
    IcuRegex &operator=(IcuRegex &&) noexcept;
    ~IcuRegex();

private:
    IcuRegex();
    [[nodiscard]] QList<Match> collect(const QString &text, qsizetype limit) const;
    std::unique_ptr<icu::RegexPattern> m_pattern;
};
