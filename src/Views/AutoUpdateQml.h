#pragma once

#include "Services/Update/AutoUpdateService.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The manual update check for the pages' controls; the updater shows its own
// outcome.
class AutoUpdateServiceSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AutoUpdateService)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void checkForUpdates() const { AutoUpdateService::checkForUpdates(); }
};
