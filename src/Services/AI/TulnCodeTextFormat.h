#pragma once

#include "Services/AI/AICodePalette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One run of highlighted code; a run without a colour shows in the colour of
// the text around it.
struct AICodePiece {
    QString text;
    std::optional<QColor> color;

    bool operator==(const AICodePiece &) const = default;
};

// Turns a highlighter's tokens into coloured runs with one palette.
class TulnCodeTextFormat {
public:
    explicit TulnCodeTextFormat(const AICodePalette &theme) : m_theme(theme) {}

    class Builder {
    public:
        explicit Builder(const AICodePalette &theme) : m_theme(theme) {}

        void addToken(const QString &text, AICodeTokenType type) { append(text, m_theme.color(type)); }
        void addPlainText(const QString &text) { append(text, m_theme.plainText); }
        // White space carries no colour: it shows none anyway.
        void addWhitespace(const QString &text) { append(text, std::nullopt); }
        [[nodiscard]] const QList<AICodePiece> &build() const { return m_accumulatedText; }

    private:
        // Neighbours of one colour are joined, so long code stays a short list.
        void append(const QString &text, const std::optional<QColor> &color);

        const AICodePalette &m_theme;
        QList<AICodePiece> m_accumulatedText;
    };

    [[nodiscard]] Builder makeBuilder() const { return Builder(m_theme); }
    [[nodiscard]] const AICodePalette &theme() const { return m_theme; }

private:
    const AICodePalette &m_theme;
};
