#include "App/MainWindowHost.h"

#include "Foundation/Logging/TulnLog.h"
#include "Stores/AppState.h"
#include "Theme/TL.h"
#include "Theme/TLControls.h"

#include <QQmlEngine>
#include <QQuickView>

MainWindowHost::MainWindowHost(QQmlEngine &engine, AppState &appState, QObject *parent)
    : QObject(parent), m_engine(engine), m_appState(appState)
{
    // Qt 6.4 does not look for modules under the resource prefix by itself.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

MainWindowHost::~MainWindowHost()
{
    delete m_window;
}

void MainWindowHost::showPage(SidebarItem page)
{
    m_appState.navigate(page);
    show();
}

void MainWindowHost::show()
{
    if (!m_window) {
        m_window = new QQuickView(&m_engine, nullptr);
        m_window->setTitle(QStringLiteral("Corvane"));
        m_window->setIcon(BrandAppIcon::windowIcon());
        m_window->setResizeMode(QQuickView::SizeRootObjectToView);
        m_window->setMinimumSize(QSize(int(TL::windowMinWidth), int(TL::windowMinHeight)));
        m_window->setColor(TL::sidebarDeep());
        m_window->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&m_appState)},
                                        {QStringLiteral("appSettings"), QVariant::fromValue(&m_appState.settings())}});
        m_window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/MainWindow.qml")));
        for (const QQmlError &error : m_window->errors())
            TulnLog::island().error(QStringLiteral("Main window failed to load: %1").arg(error.toString()));
        m_window->resize(QSize(int(TL::windowDefaultWidth), int(TL::windowDefaultHeight)));
        // Its home page reads the metrics: they tick while it is shown.
        const auto followShown = [this] {
            m_appState.setMainWindowShown(m_window->isVisible() && !(m_window->windowStates() & Qt::WindowMinimized));
        };
        connect(m_window, &QWindow::visibleChanged, this, followShown);
        connect(m_window, &QWindow::windowStateChanged, this, followShown);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
