#pragma once

#include <QObject>

// The surface chat text stands on: it picks the Markdown theme, the code
// palette and the bubble and chip colours. Read in QML as
// `AIMarkdown.AIMarkdownStyle.islandDark`.
namespace AIMarkdownStyles {
Q_NAMESPACE

enum class AIMarkdownStyle { islandDark, light };
Q_ENUM_NS(AIMarkdownStyle)

} // namespace AIMarkdownStyles

using AIMarkdownStyles::AIMarkdownStyle;
