#include "Platform/SoftwareUpdate/Appcast.h"

#include <QStringView>
#include <QXmlStreamReader>

namespace Appcast {

namespace {

QString elementText(QXmlStreamReader &xml)
{
    return xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
}

QUrl httpsLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

void readItem(QXmlStreamReader &xml, ReadResult &result)
{
    Release release;
    while (xml.readNextStartElement()) {
        const bool ours = xml.namespaceUri() == kNamespace;
        if (xml.namespaceUri().isEmpty() && xml.name() == u"link")
            release.downloadPage = httpsLink(elementText(xml));
        else if (ours && xml.name() == u"version")
            release.version = elementText(xml);
        else if (ours && xml.name() == u"shortVersionString")
            release.displayVersion = elementText(xml);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        return;
    if (!isVersion(release.version)) {
        ++result.skippedItems;
        return;
    }
    if (release.displayVersion.isEmpty())
        release.displayVersion = release.version;
    result.releases.append(release);
}

// Drops leading zeros so that numbers of any length compare by length, then text.
QStringView significant(QStringView component)
{
    while (component.size() > 1 && component.front() == u'0')
        component = component.mid(1);
    return component;
}

} // namespace

ReadResult read(const QByteArray &document)
{
    ReadResult result;
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement()) {
        result.error = xml.hasError() ? xml.errorString() : QStringLiteral("empty document");
        return result;
    }
    if (xml.name() != u"rss" || !xml.namespaceUri().isEmpty()) {
        result.error = QStringLiteral("root element <%1> is not <rss>").arg(xml.qualifiedName());
        return result;
    }
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"item" && xml.namespaceUri().isEmpty())
            readItem(xml, result);
    }
    if (xml.hasError()) {
        result.releases.clear();
        result.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    }
    return result;
}

std::optional<Release> newest(const QList<Release> &releases)
{
    std::optional<Release> best;
    for (const Release &release : releases) {
        if (!best || compareVersions(release.version, best->version) > 0)
            best = release;
    }
    return best;
}

bool isVersion(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QStringView component : QStringView(text).split(u'.')) {
        if (component.isEmpty())
            return false;
        for (const QChar c : component) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<QStringView> left = QStringView(a).split(u'.');
    const QList<QStringView> right = QStringView(b).split(u'.');
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView x = significant(i < left.size() ? left[i] : u"0");
        const QStringView y = significant(i < right.size() ? right[i] : u"0");
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int order = x.compare(y); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace Appcast
