#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The standard accent colours of the desktop's dark appearance, by name, for the
// views that colour a figure by kind (cyan for the processor, red for a hot
// machine). One place, so every card means the same by "orange".
namespace SystemColors {

inline QColor cyan()
{
    return QColor::fromRgbF(0.39F, 0.82F, 1.00F);
}
inline QColor purple()
{
    return QColor::fromRgbF(0.75F, 0.35F, 0.95F);
}
inline QColor orange()
{
    return QColor::fromRgbF(1.00F, 0.62F, 0.04F);
}
inline QColor mint()
{
    return QColor::fromRgbF(0.40F, 0.83F, 0.81F);
}
inline QColor green()
{
    return QColor::fromRgbF(0.19F, 0.82F, 0.35F);
}
inline QColor yellow()
{
    return QColor::fromRgbF(1.00F, 0.84F, 0.04F);
}
inline QColor red()
{
    return QColor::fromRgbF(1.00F, 0.27F, 0.23F);
}

} // namespace SystemColors

// `SystemColors.cyan` in QML.
class SystemColorsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SystemColors)
    QML_SINGLETON
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor purple READ purple CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QColor cyan() const { return SystemColors::cyan(); }
    [[nodiscard]] QColor purple() const { return SystemColors::purple(); }
    [[nodiscard]] QColor orange() const { return SystemColors::orange(); }
    [[nodiscard]] QColor mint() const { return SystemColors::mint(); }
    [[nodiscard]] QColor green() const { return SystemColors::green(); }
    [[nodiscard]] QColor yellow() const { return SystemColors::yellow(); }
    [[nodiscard]] QColor red() const { return SystemColors::red(); }
};
