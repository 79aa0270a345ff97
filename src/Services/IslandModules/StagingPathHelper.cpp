#include "Services/IslandModules/StagingPathHelper.h"

#include "Foundation/Text/UnicodeText.h"

namespace StagingPathHelper {

namespace {

bool hasExtensionIn(const StagedFile &file, const QStringList &extensions)
{
    const QString ext = file.fileExtension();
    return !ext.isEmpty() && extensions.contains(ext);
}

const QStringList &imageExtensions()
{
    static const QStringList list{QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                  QStringLiteral("gif"), QStringLiteral("heic"), QStringLiteral("webp")};
    return list;
}

const QStringList &documentExtensions()
{
    static const QStringList list{QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("md"),
                                  QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("pages"),
                                  QStringLiteral("rtf"),  QStringLiteral("csv"),  QStringLiteral("xls"),
                                  QStringLiteral("xlsx"), QStringLiteral("ppt"),  QStringLiteral("pptx")};
    return list;
}

bool keeps(const StagedFile &file, StagingTypeFilter filter)
{
    switch (filter) {
    case StagingTypeFilter::all:
        return true;
    case StagingTypeFilter::folders:
        return file.isDirectory || isDirectory(file);
    case StagingTypeFilter::files:
        return file.existsOnDisk && !file.isDirectory && !isDirectory(file);
    case StagingTypeFilter::images:
        return hasExtensionIn(file, imageExtensions());
    case StagingTypeFilter::documents:
        return hasExtensionIn(file, documentExtensions());
    case StagingTypeFilter::missing:
        return !file.existsOnDisk;
    }
    return true;
}

} // namespace

QStringList breadcrumbSegments()
{
    return {QStringLiteral("文档"), QStringLiteral("Corvane"), QStringLiteral("FileData")};
}

bool isDirectory(const StagedFile &file)
{
    return file.existsOnDisk ? file.isDirectory : StagedFile::looksLikeFolder(file.path);
}

QList<StagedFile> filtered(const QList<StagedFile> &items, const QString &query, StagingTypeFilter filter)
{
    const QString q = UnicodeText::lowercased(UnicodeText::trimmed(query));
    QList<StagedFile> out;
    for (const StagedFile &file : items) {
        if (!q.isEmpty() && !UnicodeText::lowercased(file.name).contains(q) &&
            !UnicodeText::lowercased(file.path).contains(q))
            continue;
        if (keeps(file, filter))
            out.append(file);
    }
    return out;
}

QString iconName(const StagedFile &file)
{
    if (!file.existsOnDisk)
        return QStringLiteral("exclamationmark.triangle");
    if (file.isDirectory)
        return QStringLiteral("folder.fill");
    static const struct {
        QStringList extensions;
        const char *symbol;
    } table[] = {
        {imageExtensions(), "photo"},
        {{QStringLiteral("pdf")}, "doc.richtext"},
        {{QStringLiteral("zip"), QStringLiteral("rar"), QStringLiteral("7z")}, "archivebox"},
        {{QStringLiteral("swift"), QStringLiteral("py"), QStringLiteral("js"), QStringLiteral("ts"),
          QStringLiteral("tsx"), QStringLiteral("jsx"), QStringLiteral("html"), QStringLiteral("css"),
          QStringLiteral("json")},
         "chevron.left.forwardslash.chevron.right"},
        {{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("aac")}, "waveform"},
        {{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")}, "film"},
    };
    for (const auto &row : table) {
        if (hasExtensionIn(file, row.extensions))
            return QString::fromLatin1(row.symbol);
    }
    return QStringLiteral("doc");
}

bool shouldAcceptDrop(qint64 conformingProviderCount)
{
    return conformingProviderCount > 0;
}

} // namespace StagingPathHelper
