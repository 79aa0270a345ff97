#pragma once

#include "Platform/Preferences/PreferencesDomain.h"

#include <QTemporaryDir>

#include <memory>

// A preferences domain on a temporary folder; never the user's file.
struct TempPreferences {
    QTemporaryDir dir;
    std::unique_ptr<PreferencesDomain> domain = std::make_unique<PreferencesDomain>(dir.path());

    PreferencesDomain &operator*() { return *domain; }
    PreferencesDomain *operator->() { return domain.get(); }

    // Drops the domain (flushing it) and opens the same folder again, as a restart would.
    void reopen()
    {
        domain.reset();
        domain = std::make_unique<PreferencesDomain>(dir.path());
    }
};
