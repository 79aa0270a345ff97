#include "Modules/Markdown/AIMarkdownRendering.h"
#include "Services/AI/AIMarkdownModule.h"

// The module's one entry. Both sides are built from the same headers; the
// version guards against a module left over from another build.
extern "C" Q_DECL_EXPORT bool corvane_markdown_render(int abiVersion, const QString &markdown,
                                                      const AIMarkdownRenderOptions &options, AIRenderedMarkdown *out)
{
    if (abiVersion != AIMarkdownModule::abiVersion || !out)
        return false;
    *out = AIMarkdownRendering::render(markdown, options);
    return true;
}
