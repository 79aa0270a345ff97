#include "Views/Settings/GeneralSettingsHooks.h"

#include "Services/Settings/IslandSettingsNotice.h"
#include "Stores/AppSettings.h"

namespace {

// Posts the notice when the switch really changed since it was last seen.
void postOnChange(bool &seen, bool now)
{
    if (seen == now)
        return;
    seen = now;
    IslandSettingsNotice::post();
}

} // namespace

void GeneralSettingsHooks::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        m_islandEnabled = m_settings->islandEnabled();
        m_hideMenuBarIcon = m_settings->hideMenuBarIcon();
        m_languageCode = m_settings->languageCode();
        connect(m_settings, &AppSettings::islandEnabledChanged, this,
                [this] { postOnChange(m_islandEnabled, m_settings->islandEnabled()); });
        connect(m_settings, &AppSettings::hideMenuBarIconChanged, this,
                [this] { postOnChange(m_hideMenuBarIcon, m_settings->hideMenuBarIcon()); });
        connect(m_settings, &AppSettings::languageCodeChanged, this, [this] {
            if (m_languageCode == m_settings->languageCode())
                return;
            m_languageCode = m_settings->languageCode();
            m_settings->applyRuntimeSideEffects();
        });
    }
    Q_EMIT settingsChanged();
}
