#include "Services/AI/AIMarkdownCache.h"

std::shared_ptr<const AIRenderedMarkdown> AIMarkdownCache::rendered(const QString &key, const QString &markdown,
                                                                    const AIMarkdownRenderOptions &options)
{
    const QString entryKey = options.tag() + u'|' + key;
    if (auto hit = m_entries.value(entryKey); hit && hit->markdown == markdown)
        return hit->rendered;
    auto rendered = std::make_shared<const AIRenderedMarkdown>(AIMarkdownRenderer::render(markdown, options));
    m_entries.insert(Entry{markdown, rendered}, entryKey);
    return rendered;
}

AIMarkdownCache &AIMarkdownCache::shared()
{
    static AIMarkdownCache cache;
    return cache;
}
