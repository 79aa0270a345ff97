#include "Fuzz/FuzzTarget.h"
#include "Modules/Markdown/AIMarkdownRendering.h"

// A model's Markdown answer laid into blocks, with the code colouring, in both code palettes.
CORVANE_FUZZ_TARGET(markdown)
{
    const QString markdown = QString::fromUtf8(data);
    // The parser itself, in this process (the application loads it as a module).
    (void)AIMarkdownRendering::render(markdown,
                                      AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, true));
    (void)AIMarkdownRendering::render(markdown, AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, true, false));
}
