#include "Services/Music/MusicSourceAccess.h"

bool MusicSourceAccess::allows(const std::optional<QString> &bundleID, const QString &transport) const
{
    // The route decides before the identifier: a scripted Music record follows
    // the Music setting whatever identifier it carries.
    if (transport == QLatin1String("music"))
        return appleMusic;
    if (transport == QLatin1String("spotify"))
        return spotify;
    const QString id = bundleID.value_or(QString());
    if (id == QLatin1String("com.apple.Music") || id == QLatin1String("com.apple.iTunes"))
        return appleMusic;
    if (id == QLatin1String("com.spotify.client"))
        return spotify;
    if (id == QLatin1String("com.tencent.QQMusicMac") || id == QLatin1String("com.tencent.QQMusic"))
        return qqMusic;
    if (id == QLatin1String("com.netease.163music"))
        return netEase;
    return true;
}
