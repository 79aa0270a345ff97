/*
 * Holds the one notice object, built on first use, that posters and observers share.
 */
#include "Services/Settings/IslandSettingsNotice.h"

IslandSettingsNotice &IslandSettingsNotice::defaultCenter()
{
    static IslandSettingsNotice center;
    return center;
}
