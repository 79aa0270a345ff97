#include "Services/Music/RecordText.h"

#include "Foundation/Text/UnicodeText.h"

namespace RecordText {

QString capped(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return UnicodeText::truncated(text, maxLength);
}

std::optional<QString> capped(const std::optional<QString> &text, qsizetype maxLength)
{
    if (!text)
        return std::nullopt;
    return capped(*text, maxLength);
}

} // namespace RecordText
