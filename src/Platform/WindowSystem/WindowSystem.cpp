/*
 * Recognises built-in panels by case-sensitive name prefix: eDP-1 matches, HDMI-1 does not.
 */
#include "Platform/WindowSystem/WindowSystem.h"

bool isBuiltInOutputName(const QString &outputName)
{
    return outputName.startsWith(QLatin1String("eDP")) || outputName.startsWith(QLatin1String("LVDS")) ||
           outputName.startsWith(QLatin1String("DSI"));
}
