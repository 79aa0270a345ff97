#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The update feed: an RSS 2.0 document whose items announce releases. An item
// names its release in our own XML namespace and links to its download page:
//
//   <rss version="2.0" xmlns:corvane="https://corvane.app/xmlns/appcast">
//     <channel>
//       <item>
//         <link>https://corvane.app/download/</link>
//         <corvane:version>2026.08.01</corvane:version>
//         <corvane:shortVersionString>2026.08.01</corvane:shortVersionString>
//       </item>
//     </channel>
//   </rss>
namespace Appcast {

inline const QString kNamespace = QStringLiteral("https://corvane.app/xmlns/appcast");

struct Release {
    QString version;        // dotted numbers; what releases are ordered by
    QString displayVersion; // shown to the user; the version itself when the item gives none
    QUrl downloadPage;      // the item's link when it is an https address, else empty
};

struct ReadResult {
    QList<Release> releases;
    int skippedItems = 0; // items without a usable version
    QString error;        // why the document is not a feed; empty when it is
};

// Never throws; anything that is not a well-formed RSS document is an error.
[[nodiscard]] ReadResult read(const QByteArray &document);

// The release with the highest version; the first of equals.
[[nodiscard]] std::optional<Release> newest(const QList<Release> &releases);

// Non-empty components of ASCII digits joined by dots.
[[nodiscard]] bool isVersion(const QString &text);
// Negative, zero or positive as a is below, equal to or above b, component by
// component as numbers of any length; missing components count as 0, so
// "1.2" equals "1.2.0". Both texts must be versions.
[[nodiscard]] int compareVersions(const QString &a, const QString &b);

} // namespace Appcast
