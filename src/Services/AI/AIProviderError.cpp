#include "Services/AI/AIProviderError.h"

#include "Foundation/Text/UnicodeText.h"

namespace {
constexpr int kBodyShown = 120;
} // namespace

QString AIProviderError::errorDescription() const
{
    switch (kind) {
    case Kind::missingAPIKey:
        return QStringLiteral("请先在设置中配置 ") + displayName(provider) + QStringLiteral(" API Key");
    case Kind::httpStatus:
        // Code 0: no status came (no network, a time-out, a reply that is not
        // JSON): the reason alone, never a status that does not exist.
        if (statusCode <= 0)
            return UnicodeText::prefixGraphemes(text, kBodyShown);
        // Cut between characters, never inside one, so a Chinese body keeps whole characters.
        return QStringLiteral("HTTP ") + QString::number(statusCode) + QStringLiteral("：") +
               UnicodeText::prefixGraphemes(text, kBodyShown);
    case Kind::modelNotFound:
        return QStringLiteral("未知模型：") + text;
    case Kind::invalidResponse:
        return QStringLiteral("模型返回格式异常");
    case Kind::transport:
        return text;
    }
    return {};
}

QString AIProviderError::logDescription() const
{
    if (kind == Kind::httpStatus)
        return QStringLiteral("HTTP ") + QString::number(statusCode);
    return errorDescription();
}

AIProviderError AIProviderError::scrubbed(const QString &secret) const
{
    AIProviderError out = *this;
    if (!secret.isEmpty())
        out.text.replace(secret, QStringLiteral("••••"));
    return out;
}
