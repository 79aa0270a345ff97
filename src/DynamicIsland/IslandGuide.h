#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppSettings;

// The guide hint's rules for QML: `IslandGuide.shouldShow(...)`, `hintText(...)`
// and `markShownLater(settings)`, which records the hint as shown 3 s after it
// appeared (in "once" mode), even if the hint is gone by then.
class IslandGuideSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(IslandGuide)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool shouldShow(const QString &mode, bool hasShownOnce) const;
    Q_INVOKABLE QString hintText(const QString &expandMode) const;
    Q_INVOKABLE void markShownLater(AppSettings *settings) const;
};
