#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MusicNowPlayingStore;

// The island's music card, compact bar and player chips read the derived texts
// and colours of the store's record here; they change with the record, the
// source list and the pinned player, and nothing here runs a timer.
class IslandMusicViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MusicNowPlayingStore *music READ music WRITE setMusic NOTIFY musicChanged)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY recordChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY recordChanged)
    Q_PROPERTY(QString artistLine READ artistLine NOTIFY recordChanged)
    Q_PROPERTY(QString titleToolTip READ titleToolTip NOTIFY recordChanged)
    Q_PROPERTY(QString cardTrackIdentity READ cardTrackIdentity NOTIFY recordChanged)
    Q_PROPERTY(QString barTrackIdentity READ barTrackIdentity NOTIFY recordChanged)
    Q_PROPERTY(QString bundlePath READ bundlePath NOTIFY recordChanged)
    Q_PROPERTY(QString cardAppPath READ cardAppPath NOTIFY recordChanged)
    Q_PROPERTY(double progress READ progress NOTIFY recordChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY recordChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY recordChanged)
    // One map per live player (sourceID, appPath, toolTip, isPlaying, selected),
    // only while two or more are live.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
    // The visualizer's tint: the artwork's colour, else a violet.
    Q_PROPERTY(QColor visualTint READ visualTint NOTIFY artworkChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    // The decoded artwork as a QImage in a variant, for the artwork views.
    Q_PROPERTY(QVariant artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(QString title READ title NOTIFY recordChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY recordChanged)
    Q_PROPERTY(QColor playingDotColor READ playingDotColor CONSTANT)
    // The compact bar's two texts for the given display settings.
    Q_PROPERTY(bool showSongTitle MEMBER m_showSongTitle NOTIFY textsChanged)
    Q_PROPERTY(bool showLyrics MEMBER m_showLyrics NOTIFY textsChanged)
    Q_PROPERTY(QString compactTitle READ compactTitle NOTIFY textsChanged)
    Q_PROPERTY(QString compactTrailingText READ compactTrailingText NOTIFY textsChanged)

public:
    explicit IslandMusicViewModel(QObject *parent = nullptr);

    [[nodiscard]] MusicNowPlayingStore *music() const { return m_music; }
    void setMusic(MusicNowPlayingStore *music);

    [[nodiscard]] QString badgeSymbol() const;
    [[nodiscard]] QColor badgeColor() const;
    [[nodiscard]] QString artistLine() const;
    [[nodiscard]] QString titleToolTip() const;
    [[nodiscard]] QString cardTrackIdentity() const;
    [[nodiscard]] QString barTrackIdentity() const;
    [[nodiscard]] QString bundlePath() const;
    [[nodiscard]] QString cardAppPath() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] QVariantList chips() const { return m_chips; }
    [[nodiscard]] QColor visualTint() const;
    [[nodiscard]] bool hasArtwork() const;
    [[nodiscard]] QVariant artwork() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] QColor playingDotColor() const;
    [[nodiscard]] QString compactTitle() const;
    [[nodiscard]] QString compactTrailingText() const;
    static inline const QColor fallbackTint = QColor::fromRgbF(0.42f, 0.36f, 0.95f);

    Q_INVOKABLE void selectSource(const QString &sourceID);
    Q_INVOKABLE void previousTrack();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void nextTrack();

Q_SIGNALS:
    void musicChanged();
    void recordChanged();
    void chipsChanged();
    void artworkChanged();
    void textsChanged();

private:
    void rebuildChips();

    QPointer<MusicNowPlayingStore> m_music;
    QList<QMetaObject::Connection> m_connections;
    QVariantList m_chips;
    bool m_showSongTitle = true;
    bool m_showLyrics = true;
};
