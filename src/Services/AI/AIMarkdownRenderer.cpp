#include "Services/AI/AIMarkdownRenderer.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/LoadableModule.h"
#include "Services/AI/AIMarkdownModule.h"

#include <atomic>
#include <mutex>

AIMarkdownRenderOptions AIMarkdownRenderOptions::forBody(AIMarkdownStyle style, bool userBubble, bool darkAppearance)
{
    AIMarkdownRenderOptions options;
    options.darkCodePalette = style == AIMarkdownStyle::islandDark || darkAppearance;
    options.darkAppearance = darkAppearance;
    if (userBubble)
        options.theme = Theme::userBubble;
    else
        options.theme = style == AIMarkdownStyle::islandDark ? Theme::island : Theme::light;
    return options;
}

QString AIMarkdownRenderOptions::tag() const
{
    return QStringLiteral("%1%2%3").arg(int(theme)).arg(darkCodePalette ? 'd' : 'l').arg(darkAppearance ? 'd' : 'l');
}

namespace AIMarkdownRenderer {

namespace {

std::atomic<qint64> g_renderCount{0};
std::atomic<bool> g_moduleLoaded{false};

AIMarkdownModule::RenderFunction moduleRender()
{
    static const AIMarkdownModule::RenderFunction function = [] {
        QString error;
        const auto found = reinterpret_cast<AIMarkdownModule::RenderFunction>(LoadableModule::resolve(
            QString::fromLatin1(AIMarkdownModule::name), AIMarkdownModule::renderSymbol, &error));
        if (!found)
            TulnLog::ai().error(
                QStringLiteral("The Markdown module did not load (%1): messages show as plain text").arg(error));
        return found;
    }();
    g_moduleLoaded.store(true, std::memory_order_release);
    return function;
}

// Without the module the text still shows, every character of it, unformatted.
AIRenderedMarkdown plainText(const QString &markdown, const AIMarkdownRenderOptions &options)
{
    AIRenderedMarkdown rendered;
    const bool lightText = options.theme != AIMarkdownRenderOptions::Theme::light || options.darkAppearance;
    rendered.textColor = lightText ? QColor::fromRgbF(1, 1, 1, 0.92f) : QColor(0x1f, 0x23, 0x28);
    rendered.quoteBarColor = rendered.textColor;
    rendered.quoteBar = false;
    AIMarkdownBlock block;
    block.html = markdown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    block.pixelSize = baseSize;
    rendered.blocks.append(block);
    return rendered;
}

} // namespace

AIRenderedMarkdown render(const QString &markdown, const AIMarkdownRenderOptions &options)
{
    ++g_renderCount;
    AIRenderedMarkdown rendered;
    const AIMarkdownModule::RenderFunction function = moduleRender();
    if (function && function(AIMarkdownModule::abiVersion, markdown, options, &rendered))
        return rendered;
    if (function) {
        static std::once_flag reported;
        std::call_once(reported, [] {
            TulnLog::ai().error(
                QStringLiteral("The Markdown module was built for another version: messages show as plain text"));
        });
    }
    return plainText(markdown, options);
}

bool moduleLoaded()
{
    return g_moduleLoaded.load(std::memory_order_acquire);
}

qint64 renderCount()
{
    return g_renderCount.load();
}

} // namespace AIMarkdownRenderer
