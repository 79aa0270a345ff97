#include "Views/Music/MusicStreamPageModel.h"

#include "Services/MusicVisuals/IslandVisualizerStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

MusicStreamPageModel::MusicStreamPageModel(QObject *parent)
    : QObject(parent), m_introVideoUrl(findIntroVideo(standardDataFolders()))
{
}

QUrl MusicStreamPageModel::findIntroVideo(const QStringList &dataFolders)
{
    for (const QString &folder : dataFolders) {
        const QFileInfo file(QDir(folder).filePath(QStringLiteral("corvane/video_dodu.mp4")));
        if (file.isFile() && file.isReadable())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return {};
}

QStringList MusicStreamPageModel::standardDataFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share"));
    return folders;
}

QVariantList MusicStreamPageModel::visualizerStyles()
{
    QVariantList styles;
    for (const IslandVisualizerStyle style : allCases<IslandVisualizerStyle>())
        styles << QVariantMap{{QStringLiteral("id"), rawValue(style)},
                              {QStringLiteral("title"), IslandVisualizerStyles::title(style)},
                              {QStringLiteral("subtitle"), IslandVisualizerStyles::subtitle(style)}};
    return styles;
}
