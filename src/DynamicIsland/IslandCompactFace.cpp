#include "DynamicIsland/IslandCompactFace.h"

#include <QFontMetricsF>
#include <QGuiApplication>

QString IslandCompactFace::oneLine(const QString &label)
{
    QString out = label;
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

IslandCompactFace IslandCompactFace::compose(const IslandCompactContent &content, const IslandCompactSlotInputs &in)
{
    IslandCompactFace face;
    const auto *frontApp = content.as<IslandCompactContent::FrontApp>();
    if (const auto *p = content.as<IslandCompactContent::Pomodoro>()) {
        face.kind = Kind::pomodoro;
        face.primary = p->time;
    } else if (const auto *n = content.as<IslandCompactContent::HighPriorityNotice>()) {
        face.kind = Kind::notice;
        face.primary = n->title;
    } else if (frontApp) {
        face.kind = Kind::frontApp;
        face.primary = frontApp->name;
    } else if (const auto *m = content.as<IslandCompactContent::Music>()) {
        face.kind = Kind::music;
        face.primary = m->title;
        face.musicBar = in.musicModuleEnabled && !in.musicIdle && (in.showSongTitle || in.showLyrics);
        // Without the bar the capsule has no music row: it shows the idle look.
        if (!face.musicBar)
            face.kind = Kind::idle;
        if (face.musicBar)
            return face;
    }

    if (in.customIconsEnabled && in.leftLabel) {
        face.leading = Leading::label;
        face.leadingText = oneLine(*in.leftLabel);
    } else if (in.frontAppLink && !in.frontAppPath.isEmpty() && frontApp) {
        face.leading = Leading::appIcon;
    }

    if (frontApp && in.frontAppLink)
        face.trailingText = frontApp->detail;
    else if (in.customIconsEnabled && in.rightLabel)
        face.trailingText = oneLine(*in.rightLabel);
    return face;
}

QFont IslandCompactModel::titleFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

double IslandCompactModel::titleWidth(const QString &title)
{
    return QFontMetricsF(titleFont()).horizontalAdvance(title);
}

void IslandCompactModel::setFace(const IslandCompactFace &face, const QString &frontAppPath)
{
    if (face == m_face && frontAppPath == m_frontAppPath)
        return;
    m_face = face;
    m_frontAppPath = frontAppPath;
    Q_EMIT faceChanged();
}
