#include "Services/AI/AIMarkdownCache.h"

std::shared_ptr<const AIRenderedMarkdown> AIMarkdownCache::rendered(const QString &key, const QString &markdown,
                                                                    const AIMarkdownRenderOptions &options)
{
    if (auto hit = find(key, markdown, options))
        return hit;
    auto rendered = std::make_shared<const AIRenderedMarkdown>(AIMarkdownRenderer::render(markdown, options));
    insert(key, markdown, options, rendered);
    return rendered;
}

std::shared_ptr<const AIRenderedMarkdown> AIMarkdownCache::find(const QString &key, const QString &markdown,
                                                                const AIMarkdownRenderOptions &options)
{
    if (auto hit = m_entries.value(options.tag() + u'|' + key); hit && hit->markdown == markdown)
        return hit->rendered;
    return nullptr;
}

void AIMarkdownCache::insert(const QString &key, const QString &markdown, const AIMarkdownRenderOptions &options,
                             std::shared_ptr<const AIRenderedMarkdown> rendered)
{
    m_entries.insert(Entry{markdown, std::move(rendered)}, options.tag() + u'|' + key);
}

AIMarkdownCache &AIMarkdownCache::shared()
{
    static AIMarkdownCache cache;
    return cache;
}
