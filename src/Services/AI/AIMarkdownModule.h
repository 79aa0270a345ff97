#pragma once

#include "Services/AI/AIMarkdownRenderer.h"

// Where AIMarkdownRenderer finds the parser: the Markdown module, a library of
// its own so that cmark-gfm and source-highlight load only when a chat message
// is first rendered.
namespace AIMarkdownModule {

inline constexpr const char *name = "corvane-markdown";
inline constexpr const char *renderSymbol = "corvane_markdown_render";
// Rises whenever the types passed across change.
inline constexpr int abiVersion = 3;

// Fills `out` and returns true; false when the module was built for another version.
using RenderFunction = bool (*)(int abiVersion, const QString &markdown, const AIMarkdownRenderOptions &options,
                                AIRenderedMarkdown *out);

} // namespace AIMarkdownModule
