#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the music page needs beyond the settings: the visualizer styles to pick
// from and the optional intro video. The video is
// a file beside the program ("video_dodu.mp4" in a "corvane" data folder); the
// page shows no video area without it.
class MusicStreamPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl introVideoUrl READ introVideoUrl CONSTANT)
    Q_PROPERTY(bool hasIntroVideo READ hasIntroVideo CONSTANT)
    // The visualizer styles in picker order, each {id, title, subtitle}.
    Q_PROPERTY(QVariantList visualizerStyles READ visualizerStyles CONSTANT)

public:
    explicit MusicStreamPageModel(QObject *parent = nullptr);

    [[nodiscard]] QUrl introVideoUrl() const { return m_introVideoUrl; }
    [[nodiscard]] bool hasIntroVideo() const { return !m_introVideoUrl.isEmpty(); }
    [[nodiscard]] static QVariantList visualizerStyles();

    // The first readable "video_dodu.mp4" in the data folders given, each with a
    // "corvane" subfolder; empty when none holds one.
    [[nodiscard]] static QUrl findIntroVideo(const QStringList &dataFolders);
    // The XDG data folders, then the share folder beside the program.
    [[nodiscard]] static QStringList standardDataFolders();

private:
    QUrl m_introVideoUrl;
};
