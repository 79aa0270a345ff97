#include "Views/Settings/SettingsFormat.h"

#include "Foundation/Text/CLocaleFormat.h"

QString SettingsFormat::number(const QString &format, double value)
{
    return CLocaleFormat::number(format, value);
}
