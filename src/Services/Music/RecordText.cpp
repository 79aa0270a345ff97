#include "Services/Music/RecordText.h"

#include "Foundation/Text/UnicodeText.h"

namespace RecordText {

QString capped(const QString &text, qsizetype maxLength)
{
    const QString shown = UnicodeText::withoutBidiControls(text);
    if (shown.size() <= maxLength)
        return shown;
    return UnicodeText::truncated(shown, maxLength);
}

std::optional<QString> capped(const std::optional<QString> &text, qsizetype maxLength)
{
    if (!text)
        return std::nullopt;
    return capped(*text, maxLength);
}

} // namespace RecordText
