#pragma once

#include "Services/AI/AIModelCatalog.h"

#include <QUrl>

// Where each service is reached: scheme, host and base path. Only tests point
// them elsewhere (at a loopback server).
struct AIServiceEndpoints {
    QUrl openai{QStringLiteral("https://api.openai.com/v1")};
    QUrl deepseek{QStringLiteral("https://api.deepseek.com")};
    QUrl grok{QStringLiteral("https://api.x.ai/v1")};
    QUrl gemini{QStringLiteral("https://generativelanguage.googleapis.com")};

    [[nodiscard]] QUrl base(AIProviderID provider) const
    {
        switch (provider) {
        case AIProviderID::openai:
            return openai;
        case AIProviderID::deepseek:
            return deepseek;
        case AIProviderID::grok:
            return grok;
        case AIProviderID::gemini:
            return gemini;
        }
        return {};
    }

    // The base with `path` appended to its path.
    [[nodiscard]] static QUrl join(QUrl base, const QString &path)
    {
        QString basePath = base.path();
        while (basePath.endsWith(QLatin1Char('/')))
            basePath.chop(1);
        base.setPath(basePath + path);
        return base;
    }
};
