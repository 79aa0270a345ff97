#include "Views/QmlModules.h"

#include <QQmlEngine>

namespace {

const QString kResourceModules = QStringLiteral("qrc:/qt/qml");

} // namespace

void QmlModules::addTo(QQmlEngine &engine)
{
    if (!engine.importPathList().contains(kResourceModules))
        engine.addImportPath(kResourceModules);
}
