/*
 * Skips empty text and extends the last run on an equal colour, two missing colours counting as
 * equal.
 */
#include "Services/AI/TulnCodeTextFormat.h"

void TulnCodeTextFormat::Builder::append(const QString &text, const std::optional<QColor> &color)
{
    if (text.isEmpty())
        return;
    if (!m_accumulatedText.isEmpty() && m_accumulatedText.last().color == color) {
        m_accumulatedText.last().text += text;
        return;
    }
    m_accumulatedText.append({text, color});
}
