#include "Services/QuickNote/QuickNotePersistence.h"

#include "Platform/Preferences/PreferenceValue.h"

#include <cmath>

namespace QuickNotePersistence {

namespace {
QString keyFor(const QString &prefix, const char *name)
{
    return prefix + QLatin1String(name);
}
} // namespace

void save(const QString &text, const std::optional<QByteArray> &richText, const QuickNoteStyle &style,
          PreferencesDomain &defaults, const QString &prefix, const QDateTime &now)
{
    defaults.set(keyFor(prefix, "quickNoteText"), text);
    if (richText)
        defaults.set(keyFor(prefix, "quickNoteRTF"), *richText);
    else
        defaults.remove(keyFor(prefix, "quickNoteRTF"));
    defaults.set(keyFor(prefix, "quickNoteStyle"), style.toJson());
    defaults.set(keyFor(prefix, "quickNoteSavedAt"), double(now.toMSecsSinceEpoch()) / 1000.0);
}

QString loadText(const PreferencesDomain &defaults, const QString &prefix)
{
    return PreferenceValue<QString>::fromStored(defaults.object(keyFor(prefix, "quickNoteText"))).value_or(QString());
}

std::optional<QByteArray> loadRichText(const PreferencesDomain &defaults, const QString &prefix)
{
    return PreferenceValue<QByteArray>::fromStored(defaults.object(keyFor(prefix, "quickNoteRTF")));
}

QuickNoteStyle loadStyle(const PreferencesDomain &defaults, const QString &prefix)
{
    const auto data = PreferenceValue<QByteArray>::fromStored(defaults.object(keyFor(prefix, "quickNoteStyle")));
    if (!data)
        return {};
    return QuickNoteStyle::fromJson(*data).value_or(QuickNoteStyle{});
}

QDateTime savedAt(const PreferencesDomain &defaults, const QString &prefix)
{
    const double seconds =
        PreferenceValue<double>::fromStored(defaults.object(keyFor(prefix, "quickNoteSavedAt"))).value_or(0.0);
    // Far beyond any real save time the conversion to milliseconds would overflow.
    if (!(seconds > 0.0) || !(seconds < 1e15))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

} // namespace QuickNotePersistence
