#pragma once

#include "Services/AI/AIMarkdownRenderer.h"

// The Markdown parser behind AIMarkdownRenderer::render, built into the Markdown
// module (with cmark-gfm and source-highlight) and loaded on the first render.
namespace AIMarkdownRendering {

[[nodiscard]] AIRenderedMarkdown render(const QString &markdown, const AIMarkdownRenderOptions &options);

} // namespace AIMarkdownRendering
