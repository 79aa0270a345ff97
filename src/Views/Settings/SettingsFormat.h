#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A number in a settings label, printf-style in the C locale ("%+.0f" shows 12.6
// as +13, "%.2fs" 0.05 as 0.05s), whatever the user's locale.
class SettingsFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString number(const QString &format, double value);
};
