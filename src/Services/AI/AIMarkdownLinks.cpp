#include "Services/AI/AIMarkdownLinks.h"

namespace AIMarkdownLinks {

std::optional<QUrl> openableUrl(const QString &destination)
{
    const QUrl url(destination.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    return std::nullopt;
}

} // namespace AIMarkdownLinks
