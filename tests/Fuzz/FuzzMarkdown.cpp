#include "Fuzz/FuzzTarget.h"
#include "Services/AI/AIMarkdownRenderer.h"

// A model's Markdown answer laid into blocks, with the code colouring, in both code palettes.
CORVANE_FUZZ_TARGET(markdown)
{
    const QString markdown = QString::fromUtf8(data);
    (void)AIMarkdownRenderer::render(markdown,
                                     AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, true));
    (void)AIMarkdownRenderer::render(markdown, AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, true, false));
}
