/*
 * Passes a music store's current record on as ready-made texts, colours and player chips. Most
 * getters keep no copy but read the store on each call, so the signals relayed in setMusic() are
 * what make the views read again. The chips are the exception: they are built ahead and replaced
 * only when their content differs. Commands go straight to the store, and their effects return
 * through its signals.
 */
#include "DynamicIsland/IslandMusicViewModel.h"

#include "Services/IslandModules/IslandMusicPresentation.h"
#include "Services/Music/MusicNowPlayingStore.h"

namespace {
const NowPlayingInfo &record(const MusicNowPlayingStore *music)
{
    // Static because a reference is returned. The getters can thus read an empty record when there
    // is no store, instead of each testing for null.
    static const NowPlayingInfo none;
    return music ? music->nowPlaying() : none;
}
} // namespace

IslandMusicViewModel::IslandMusicViewModel(QObject *parent) : QObject(parent)
{
    // Chained signals: each recordChanged also sends textsChanged, so the compact texts follow the
    // record without a separate emit.
    connect(this, &IslandMusicViewModel::recordChanged, this, &IslandMusicViewModel::textsChanged);
}

void IslandMusicViewModel::setMusic(MusicNowPlayingStore *music)
{
    if (music == m_music)
        return;
    // Disconnecting by stored handle needs no live sender, so it also works after the previous
    // store was destroyed.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_music = music;
    if (music) {
        m_connections << connect(music, &MusicNowPlayingStore::nowPlayingChanged, this, [this] {
            Q_EMIT recordChanged();
            rebuildChips(); // the highlighted chip follows the record without a pin
        });
        m_connections << connect(music, &MusicNowPlayingStore::sourcesChanged, this,
                                 &IslandMusicViewModel::rebuildChips);
        m_connections << connect(music, &MusicNowPlayingStore::activeSourceIDChanged, this,
                                 &IslandMusicViewModel::rebuildChips);
        // A new lyric line touches only the compact texts, so the properties bound to
        // recordChanged are not read again.
        m_connections << connect(music, &MusicNowPlayingStore::currentLyricLineChanged, this,
                                 &IslandMusicViewModel::textsChanged);
        m_connections << connect(music, &MusicNowPlayingStore::artworkColorChanged, this,
                                 &IslandMusicViewModel::artworkChanged);
        m_connections << connect(music, &MusicNowPlayingStore::artworkImageChanged, this,
                                 &IslandMusicViewModel::artworkChanged);
    }
    // Runs after m_music is replaced, also for a null store, which empties the chips. The signals
    // below cover the other derived values, with textsChanged following from recordChanged.
    rebuildChips();
    Q_EMIT musicChanged();
    Q_EMIT recordChanged();
    Q_EMIT artworkChanged();
}

QColor IslandMusicViewModel::visualTint() const
{
    // The colour may be absent or present but invalid; both cases end in fallbackTint.
    if (m_music && m_music->artworkColor() && m_music->artworkColor()->isValid())
        return *m_music->artworkColor();
    return fallbackTint;
}

QString IslandMusicViewModel::compactTitle() const
{
    // m_showSongTitle and m_showLyrics are written through their MEMBER properties, whose
    // generated setter sends textsChanged when the value changes, so these texts are then read
    // again.
    return m_music ? m_music->compactTitle(m_showSongTitle) : QString();
}

QString IslandMusicViewModel::compactTrailingText() const
{
    return m_music ? m_music->compactTrailingText(m_showLyrics) : QString();
}

QColor IslandMusicViewModel::playingDotColor() const
{
    return IslandMusicPresentation::systemGreen;
}

QVariant IslandMusicViewModel::artwork() const
{
    // hasArtwork() has checked the store, the presence of an image and that it is not null before
    // the image is dereferenced here.
    return hasArtwork() ? QVariant::fromValue(*m_music->artworkImage()) : QVariant();
}

QString IslandMusicViewModel::title() const
{
    return record(m_music).title;
}

bool IslandMusicViewModel::isPlaying() const
{
    return record(m_music).isPlaying;
}

bool IslandMusicViewModel::hasArtwork() const
{
    return m_music && m_music->artworkImage() && !m_music->artworkImage()->isNull();
}

QString IslandMusicViewModel::badgeSymbol() const
{
    return IslandMusicPresentation::badgeSymbol(record(m_music));
}

QColor IslandMusicViewModel::badgeColor() const
{
    return IslandMusicPresentation::badgeColor(record(m_music));
}

QString IslandMusicViewModel::artistLine() const
{
    return IslandMusicPresentation::artistLine(record(m_music));
}

QString IslandMusicViewModel::titleToolTip() const
{
    return IslandMusicPresentation::titleToolTip(record(m_music));
}

QString IslandMusicViewModel::cardTrackIdentity() const
{
    return IslandMusicPresentation::cardTrackIdentity(record(m_music));
}

QString IslandMusicViewModel::barTrackIdentity() const
{
    return IslandMusicPresentation::barTrackIdentity(record(m_music));
}

QString IslandMusicViewModel::bundlePath() const
{
    return record(m_music).sourceBundlePath.value_or(QString());
}

QString IslandMusicViewModel::cardAppPath() const
{
    return IslandMusicPresentation::existingAppPath(record(m_music));
}

double IslandMusicViewModel::progress() const
{
    return record(m_music).progress();
}

QString IslandMusicViewModel::elapsedText() const
{
    return NowPlayingInfo::formatTime(record(m_music).elapsed);
}

QString IslandMusicViewModel::durationText() const
{
    return NowPlayingInfo::formatTime(record(m_music).duration);
}

void IslandMusicViewModel::rebuildChips()
{
    QVariantList chips;
    // A single player gives an empty list. When one of two players goes, sourcesChanged leads here
    // and both chips vanish together.
    if (m_music && m_music->sources().size() >= 2) {
        const QString highlighted = m_music->highlightedSourceID();
        for (const NowPlayingInfo &source : m_music->sources()) {
            const QString id = source.sourceID();
            chips.append(QVariantMap{
                {QStringLiteral("sourceID"), id},
                {QStringLiteral("appPath"), IslandMusicPresentation::existingAppPath(source)},
                {QStringLiteral("toolTip"), IslandMusicPresentation::chipToolTip(source)},
                {QStringLiteral("isPlaying"), source.isPlaying},
                {QStringLiteral("selected"), id == highlighted},
            });
        }
    }
    // This runs on each record change, yet the maps hold nothing that moves with the playing
    // position. Comparing by value keeps such changes from making the views rebuild their chips,
    // while a changed isPlaying or selected still gets through.
    if (chips == m_chips)
        return;
    m_chips = chips;
    Q_EMIT chipsChanged();
}

// Nothing is marked here; a changed pin comes back through activeSourceIDChanged, which rebuilds
// the chips with the new selection.
void IslandMusicViewModel::selectSource(const QString &sourceID)
{
    if (m_music)
        m_music->selectSource(sourceID);
}

void IslandMusicViewModel::previousTrack()
{
    if (m_music)
        m_music->previousTrack();
}

void IslandMusicViewModel::playPause()
{
    if (m_music)
        m_music->playPause();
}

void IslandMusicViewModel::nextTrack()
{
    if (m_music)
        m_music->nextTrack();
}
