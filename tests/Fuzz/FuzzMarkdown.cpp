#include "Fuzz/FuzzTarget.h"
#include "Modules/Markdown/AIMarkdownRendering.h"

#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace {

// The characters a block shows once Qt's rich-text engine has read its markup,
// white space left out (the engine folds it, and a table puts its own between
// cells).
qsizetype shownCharacters(const AIMarkdownBlock &block)
{
    QTextDocument document;
    document.setHtml(block.html);
    const QString shown = document.toPlainText();
    return std::count_if(shown.cbegin(), shown.cend(), [](QChar c) { return !c.isSpace(); });
}

// What the view is handed stays within the caps it is built for, whatever the answer.
void checkCaps(const AIRenderedMarkdown &rendered)
{
    using namespace AIMarkdownRenderer;
    if (rendered.blocks.size() > kMaxBlocks + 1)
        abort(); // the first blocks and one closing line
    for (const AIMarkdownBlock &block : rendered.blocks) {
        if (block.kind == AIMarkdownBlock::Kind::rule)
            continue;
        if (shownCharacters(block) > kMaxShownBlockCharacters)
            abort();
        if (block.language.size() > kMaxShownBlockCharacters)
            abort();
    }
}

} // namespace

// A model's Markdown answer laid into blocks, with the code colouring, in both code palettes.
CORVANE_FUZZ_TARGET(markdown)
{
    const QString markdown = QString::fromUtf8(data);
    // The parser itself, in this process (the application loads it as a module).
    checkCaps(AIMarkdownRendering::render(markdown,
                                          AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, true)));
    checkCaps(
        AIMarkdownRendering::render(markdown, AIMarkdownRenderOptions::forBody(AIMarkdownStyle::light, true, false)));
}
