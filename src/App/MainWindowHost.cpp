#include "App/MainWindowHost.h"

#include "App/GlobalHotKeys.h"
#include "App/MainWindowPlacement.h"
#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/Clock.h"
#include "Stores/AppState.h"
#include "Theme/TL.h"
#include "Theme/TLControls.h"
#include "Views/PopupFocusReturn.h"
#include "Views/QmlModules.h"
#include "Views/QuickMemory.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A window closed or minimised this long gives its content back; restoring it
// sooner finds the page as it was.
constexpr auto releaseAfterHidden = 10s;

} // namespace

MainWindowHost::MainWindowHost(QQmlEngine &engine, AppState &appState, QObject *parent)
    : QObject(parent), m_engine(engine), m_appState(appState)
{
}

MainWindowHost::~MainWindowHost()
{
    if (!m_window)
        return;
    // Taken apart, the window still reports that it hides, by then no longer a
    // view: the host stops following it first and says itself that it is gone.
    m_window->disconnect(this);
    dropContent();
    PopupFocusReturn::stopFollowing(*m_window);
    delete m_window;
    m_appState.setMainWindowShown(false);
}

void MainWindowHost::showPage(SidebarItem page)
{
    m_appState.navigate(page);
    show();
}

void MainWindowHost::show()
{
    if (!m_window)
        makeWindow();
    if (!m_window->isVisible())
        place(!m_placedOnce);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void MainWindowHost::makeWindow()
{
    m_window = new QQuickWindow;
    m_window->setTitle(QStringLiteral("Corvane"));
    m_window->setIcon(BrandAppIcon::windowIcon());
    m_window->setColor(TL::sidebarDeep());
    // A menu that closes gives the keyboard back to the field it took it from.
    PopupFocusReturn::follow(*m_window);
    // A window made again opens where the one before it was let go.
    if (m_lastGeometry)
        m_window->setGeometry(*m_lastGeometry);
    buildContent();
    // The frame's size comes with the first frame on screen: where the allowance
    // made for it was wrong, the window is placed again at once.
    auto placedOnScreen = std::make_shared<QMetaObject::Connection>();
    *placedOnScreen = connect(m_window, &QQuickWindow::frameSwapped, this, [this, placedOnScreen] {
        disconnect(*placedOnScreen);
        const QMargins frame = m_window->frameMargins();
        if (!frame.isNull() && frame != m_frameAllowed)
            place(!m_lastGeometry);
    });
    // The page fills the window.
    const auto fit = [this] {
        if (m_root)
            m_root->setSize(m_window->size());
    };
    connect(m_window, &QWindow::widthChanged, this, fit);
    connect(m_window, &QWindow::heightChanged, this, fit);
    connect(m_window, &QWindow::visibleChanged, this, &MainWindowHost::followShown);
    connect(m_window, &QWindow::windowStateChanged, this, &MainWindowHost::followShown);
}

void MainWindowHost::place(bool fresh)
{
    QList<QRect> workAreas;
    for (const QScreen *screen : QGuiApplication::screens())
        workAreas.append(screen->availableGeometry());
    // Before the window has been on screen, a title bar and thin borders.
    static constexpr QMargins frameGuess(1, 28, 1, 1);
    // A window made again is not on screen yet either: the frame its forerunner had.
    const QMargins known = m_window->frameMargins();
    if (!known.isNull())
        m_frameAllowed = known;
    else if (m_frameAllowed.isNull())
        m_frameAllowed = frameGuess;
    const MainWindowPlacement::Placement placement =
        MainWindowPlacement::place(fresh ? std::nullopt : std::optional(m_window->geometry()), workAreas,
                                   QCursor::pos(), QSize(int(TL::windowDefaultWidth), int(TL::windowDefaultHeight)),
                                   QSize(int(TL::windowMinWidth), int(TL::windowMinHeight)), m_frameAllowed);
    m_window->setMinimumSize(placement.minimum);
    m_window->setGeometry(placement.geometry);
    m_placedOnce = true;
}

void MainWindowHost::buildContent()
{
    m_pagesEngine = std::make_unique<QQmlEngine>();
    QmlModules::addTo(*m_pagesEngine);
    GlobalHotKeys::attachAs(*m_pagesEngine, m_engine);
    // The pages' asynchronous loaders are made between the window's frames.
    m_pagesEngine->setIncubationController(m_window->incubationController());
    QQmlComponent component(m_pagesEngine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/MainWindow.qml")));
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("appState"), QVariant::fromValue(&m_appState)},
         {QStringLiteral("appSettings"), QVariant::fromValue(&m_appState.settings())}});
    m_errors = component.errors();
    m_root = qobject_cast<QQuickItem *>(root);
    if (!m_root)
        delete root;
    for (const QQmlError &error : std::as_const(m_errors))
        TulnLog::island().error(QStringLiteral("Main window failed to load: %1").arg(error.toString()));
    if (!m_root)
        return;
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(m_window->size());
}

void MainWindowHost::dropContent()
{
    delete m_root;
    m_pagesEngine.reset();
}

void MainWindowHost::followShown()
{
    const bool shown = m_window->isVisible() && !(m_window->windowStates() & Qt::WindowMinimized);
    // Its home page reads the metrics: they tick while it is shown.
    m_appState.setMainWindowShown(shown);
    if (m_release)
        m_release->cancel();
    m_release.reset();
    if (shown) {
        // Built before the window's first frame, so it never shows empty.
        if (!m_root)
            buildContent();
        return;
    }
    // A window closed after its content went while it was minimised still goes.
    if (m_root || !m_window->isVisible())
        m_release = m_appState.clock().schedule(releaseAfterHidden, this, [this] { releaseContent(); });
}

// The page and sidebar go, and with them what they held. A closed window goes
// too, with its scene graph and the image it was drawn into (shared with the X
// server); the next show makes it again where it was. A minimised one stays, so
// that the task bar can restore it.
void MainWindowHost::releaseContent()
{
    m_release.reset();
    dropContent();
    if (!m_window->isVisible()) {
        m_lastGeometry = m_window->geometry();
        m_window->disconnect(this);
        PopupFocusReturn::stopFollowing(*m_window);
        delete m_window;
        QuickMemory::giveBack(m_engine);
    } else {
        QuickMemory::giveBack(m_engine, *m_window);
    }
    // What the deleted content left for later (deferred deletions, the scene
    // graph's last nodes) is freed in the turns after; the heap is trimmed again.
    m_release = m_appState.clock().schedule(3s, this, [this] {
        m_release.reset();
        if (m_window)
            QuickMemory::giveBack(m_engine, *m_window);
        else
            QuickMemory::giveBack(m_engine);
    });
}
