#pragma once

#include "Foundation/Runtime/BoundedLRUCache.h"
#include "Services/AI/AIMarkdownRenderer.h"

#include <QString>

#include <memory>

// Rendered messages by message and look, so a long conversation scrolls without
// parsing again. An entry whose text changed is rendered afresh.
class AIMarkdownCache {
public:
    explicit AIMarkdownCache(qint64 maxCount = 512) : m_entries(maxCount) {}

    // `key` names the message (its identifier); the text is what is rendered.
    [[nodiscard]] std::shared_ptr<const AIRenderedMarkdown> rendered(const QString &key, const QString &markdown,
                                                                     const AIMarkdownRenderOptions &options);

    // The rendering kept for this text, none when it must be rendered (for
    // rendering elsewhere, then handed to insert()).
    [[nodiscard]] std::shared_ptr<const AIRenderedMarkdown> find(const QString &key, const QString &markdown,
                                                                 const AIMarkdownRenderOptions &options);
    void insert(const QString &key, const QString &markdown, const AIMarkdownRenderOptions &options,
                std::shared_ptr<const AIRenderedMarkdown> rendered);

    void removeAll() { m_entries.removeAll(); }

    // The one cache of the views.
    [[nodiscard]] static AIMarkdownCache &shared();

private:
    struct Entry {
        QString markdown;
        std::shared_ptr<const AIRenderedMarkdown> rendered;
    };
    BoundedLRUCache<QString, Entry> m_entries;
};
