// Time from creating the launcher page to its first frame on screen when the
// scan holds 2,000 entries (target: under 300 ms on 2 cores). The scan itself
// is done once beforehand, as the application warms it after launch; each
// iteration builds the page afresh, as a page switch does. The process keeps
// to two processors. Needs a display, or QT_QPA_PLATFORM=offscreen.
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Launcher/AppScanner.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

namespace {

QTemporaryDir &xdgRoot()
{
    static QTemporaryDir root;
    return root;
}

// 2,000 desktop entries in a private XDG tree, set before GIO first looks.
void writeEntries(int count)
{
    const QString dir = xdgRoot().filePath(QStringLiteral("data/applications"));
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        QFile file(dir + QStringLiteral("/bench-%1.desktop").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("[Desktop Entry]\nType=Application\nExec=true\nIcon=application-x-executable\nName=App " +
                   QByteArray::number((i * 7919) % count) + "\n");
    }
    qputenv("XDG_DATA_DIRS", QFile::encodeName(xdgRoot().filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdgRoot().filePath(QStringLiteral("data-home"))));
}

void BM_LauncherPageFirstFrame(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferencesDomain prefs(dir.filePath(QStringLiteral("prefs")));
    PreferencesDomain standard(dir.filePath(QStringLiteral("standard")));
    LaunchAtLogin launchAtLogin(dir.filePath(QStringLiteral("autostart")));
    AppSettings settings(prefs, AppSettings::defaultPrefix, AppSettingsEnvironment{&standard, nullptr, &launchAtLogin});
    AppState app(settings);

    qsizetype scanned = 0;
    QEventLoop scanDone;
    AppScanner::scanAsync(false, [&](const QList<LaunchableApp> &apps) {
        scanned = apps.size();
        scanDone.quit();
    });
    scanDone.exec();
    if (scanned < state.range(0)) {
        state.SkipWithError("the scan did not find the entries");
        return;
    }

    // One window for the whole run, as the main window is: each iteration puts a
    // new page into it, as a sidebar switch does, and waits for the frame that
    // shows the picker filled.
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(0, 0, 1022, 760);
    view.show();
    QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/Launcher/LauncherView.qml")));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto *page = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&app)},
                                                   {QStringLiteral("appSettings"), QVariant::fromValue(&settings)}}));
        if (!page) {
            state.SkipWithError("the page did not load");
            return;
        }
        page->setParentItem(view.contentItem());
        page->setSize(QSizeF(1022, 760));
        // The picker fills on the scanner's answer (next turn), then the frame shows it.
        QEventLoop shown;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &shown, [&] {
            QQuickItem *grid = page->findChild<QQuickItem *>(QStringLiteral("launcherPickerGrid"));
            if (grid && grid->property("count").toInt() >= state.range(0))
                shown.quit();
            else
                view.update();
        });
        view.update();
        shown.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        delete page;
    }
}
BENCHMARK(BM_LauncherPageFirstFrame)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    sched_setaffinity(0, sizeof(two), &two);
    writeEntries(2000);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
