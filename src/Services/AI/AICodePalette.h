#pragma once

#include <QColor>

#include <array>
#include <cstddef>

// What the code highlighter tells apart. `custom` stands for anything else a
// grammar reports; it has no colour of its own.
enum class AICodeTokenType { keyword, string, type, call, number, comment, property, dotAccess, preprocessing, custom };

// The colours of highlighted code: the plain-text colour and one per token type.
struct AICodePalette {
    QColor plainText;
    std::array<QColor, 9> tokens; // indexed by AICodeTokenType, `custom` excluded

    // The token type's colour, else the plain-text colour.
    [[nodiscard]] QColor color(AICodeTokenType type) const
    {
        const auto index = std::size_t(type);
        return index < tokens.size() ? tokens[index] : plainText;
    }

    // For dark surfaces (and a dark system appearance).
    [[nodiscard]] static const AICodePalette &dark();
    [[nodiscard]] static const AICodePalette &light();
};
