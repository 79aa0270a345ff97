// The todo page of the main window with 1,000 and 10,000 todos, all filed on
// today so that the today scope lists every one of them:
//   - click to strike-through: a click on a row's checkbox until the first frame
//     after it (the store completes the todo, the list moves its row into the
//     done section, struck through), also with 20 todos; gui_thread_ms is the
//     processor time the GUI thread spent on it (event, bindings, polish and,
//     with a render loop on the GUI thread, the drawing);
//   - search: one typed character, and one backspace, until the next frame;
//   - scroll: the list moved 40 px a frame, the time from each step to its frame.
// Needs a display (bench/mainwindow-bench.sh starts a private one). It draws
// with the renderer the program picks for itself on that display (Qt Quick's
// software renderer where OpenGL is only a software rasteriser) and the rest of
// its Qt Quick set-up, unless QT_QUICK_BACKEND or QSG_RHI_BACKEND names one; the
// renderer is each line's label.
#include "App/MainWindowHost.h"
#include "DynamicIsland/OverlayWindows.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/DayKey.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/Rendering/RendererProbeCache.h"
#include "Platform/Rendering/SceneGraphChoice.h"
#include "Stores/AppState.h"
#include "Stores/TodoStore.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include <time.h>

namespace {

QList<TodoItem> todosOfToday(int count)
{
    QList<TodoItem> out;
    const QString today = DayKey::of(QDateTime::currentDateTime());
    for (int i = 0; i < count; ++i) {
        TodoItem t;
        t.title = QStringLiteral("任务 %1 回复邮件并整理本周的评审材料").arg(i);
        t.dayKey = today;
        t.priority = i % 7 == 0 ? TodoPriority::important : TodoPriority::normal;
        t.scheduleKind = static_cast<TodoScheduleKind>(i % 3);
        if (t.scheduleKind == TodoScheduleKind::timed)
            t.dueMinuteOfDay = (i * 37) % 1440;
        t.sortOrder = i;
        if (i % 5 == 0)
            t.checklist = {{QUuid::createUuid(), QStringLiteral("第一步"), i % 2 == 0},
                           {QUuid::createUuid(), QStringLiteral("第二步"), false}};
        out.append(t);
    }
    return out;
}

// Processor time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Milliseconds from now until the next frame is on screen.
double untilFrame(QQuickWindow &view, const QElapsedTimer &since)
{
    QEventLoop swapped;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &swapped, &QEventLoop::quit);
    view.update();
    swapped.exec();
    return double(since.nsecsElapsed()) / 1e6;
}

// The main window on the todo page with `count` todos of today.
struct TodoPage {
    QTemporaryDir dir;
    PreferencesDomain prefs{dir.filePath(QStringLiteral("prefs"))};
    std::unique_ptr<AppState> state = makeQuietAppState(prefs, Clock::system());
    AppState &app = *state;
    QQmlEngine engine;
    MainWindowHost host{engine, app};

    explicit TodoPage(int count)
    {
        app.todos()->setItems(todosOfToday(count));
        host.showPage(SidebarItem::todo);
        QElapsedTimer t;
        t.start();
        untilFrame(view(), t);
    }
    QQuickWindow &view() { return *host.window(); }
    // What drew the window, for the benchmark's label.
    std::string renderer()
    {
        const QSGRendererInterface *drawn = view().rendererInterface();
        return drawn && drawn->graphicsApi() == QSGRendererInterface::Software ? "software renderer" : "OpenGL";
    }
    QQuickItem *find(const QString &name) { return findItem(host.rootObject(), name); }
};

// Whether the list shows `item`'s row where it is: a delegate of the list's
// content that the list itself finds at that place.
bool listedRow(QQuickItem *listView, QQuickItem *item)
{
    QQuickItem *content = listView->property("contentItem").value<QQuickItem *>();
    QQuickItem *row = item;
    while (row && row->parentItem() != content)
        row = row->parentItem();
    if (!row)
        return false;
    QQuickItem *found = nullptr;
    QMetaObject::invokeMethod(listView, "itemAt", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(qreal, row->x() + 1),
                              Q_ARG(qreal, row->y() + 1));
    return found == row;
}

void recordPercentiles(benchmark::State &state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_ClickToStrikeThrough(benchmark::State &state)
{
    TodoPage page(int(state.range(0)));
    state.SetLabel(page.renderer());
    TodoStore &store = *page.app.todos();
    std::vector<double> samples;
    std::vector<double> guiThread;
    for (auto _ : state) {
        // The first open row: its todo is reopened between the timed clicks.
        QQuickItem *listView = page.find(QStringLiteral("taskListView"));
        QQuickItem *box = nullptr;
        // The topmost shown one: headers hold a hidden row, rows below the
        // view wait in its cache, and rows put aside for reuse keep their old
        // place while not drawn, so a row counts only where the list has it.
        for (QQuickItem *candidate : findItems(listView, QStringLiteral("todoCheckbox")))
            if (candidate->isVisible() && candidate->mapToScene({0, 0}).y() >= listView->mapToScene({0, 0}).y() &&
                listedRow(listView, candidate) &&
                (!box || candidate->mapToScene({0, 0}).y() < box->mapToScene({0, 0}).y()))
                box = candidate;
        if (!box) {
            state.SkipWithError("no row checkbox");
            return;
        }
        const QPointF at = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        const qsizetype doneBefore = store.doneCount();
        QElapsedTimer clock;
        const double cpuBefore = threadCpuMs();
        clock.start();
        QTest::mouseClick(&page.view(), Qt::LeftButton, {}, at.toPoint());
        const double ms = untilFrame(page.view(), clock);
        guiThread.push_back(threadCpuMs() - cpuBefore);
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
        if (store.doneCount() != doneBefore + 1) {
            state.SkipWithError("the click completed nothing");
            return;
        }
        state.PauseTiming();
        // The ids first: reopening one may copy the list away from under a
        // loop over it (while a write still holds the old one).
        QList<QUuid> done;
        for (const TodoItem &t : store.items())
            if (t.isDone)
                done.append(t.id);
        for (const QUuid &id : std::as_const(done))
            store.setDone(id, false);
        QElapsedTimer settle;
        settle.start();
        untilFrame(page.view(), settle);
        state.ResumeTiming();
    }
    recordPercentiles(state, samples);
    std::sort(guiThread.begin(), guiThread.end());
    if (!guiThread.empty())
        state.counters["gui_thread_ms"] = guiThread[guiThread.size() / 2];
}
BENCHMARK(BM_ClickToStrikeThrough)
    ->Arg(20)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    TodoPage page(int(state.range(0)));
    state.SetLabel(page.renderer());
    QQuickItem *field = page.find(QStringLiteral("todoSearchField"));
    if (!field) {
        state.SkipWithError("no search field");
        return;
    }
    field->forceActiveFocus();
    // Typing "1" narrows to the titles with a 1, "12" further; the backspace
    // widens again: the per-keystroke cost both ways.
    const QString typed = QStringLiteral("12");
    std::vector<double> narrow;
    std::vector<double> widen;
    for (auto _ : state) {
        for (const QChar ch : typed) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(&page.view(), ch.toLatin1());
            narrow.push_back(untilFrame(page.view(), clock));
        }
        for (qsizetype i = 0; i < typed.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(&page.view(), Qt::Key_Backspace);
            widen.push_back(untilFrame(page.view(), clock));
        }
        double total = 0;
        for (size_t i = narrow.size() - size_t(typed.size()); i < narrow.size(); ++i)
            total += narrow[i] + widen[i];
        state.SetIterationTime(total / 1e3 / double(2 * typed.size()));
    }
    recordPercentiles(state, narrow);
    std::sort(widen.begin(), widen.end());
    state.counters["backspace_median_ms"] = widen[widen.size() / 2];
}
BENCHMARK(BM_SearchKeystroke)->Arg(1'000)->Arg(10'000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ScrollFrames(benchmark::State &state)
{
    TodoPage page(int(state.range(0)));
    state.SetLabel(page.renderer());
    QQuickItem *listView = page.find(QStringLiteral("taskListView"));
    if (!listView) {
        state.SkipWithError("no list");
        return;
    }
    std::vector<double> frames;
    double y = 0;
    for (auto _ : state) {
        // 120 steps down the list, then back to the top outside the timing.
        for (int i = 0; i < 120; ++i) {
            y += 40;
            QElapsedTimer clock;
            clock.start();
            listView->setProperty("contentY", y);
            frames.push_back(untilFrame(page.view(), clock));
        }
        state.SetIterationTime(std::accumulate(frames.end() - 120, frames.end(), 0.0) / 1e3 / 120);
        state.PauseTiming();
        y = 0;
        listView->setProperty("contentY", y);
        QElapsedTimer settle;
        settle.start();
        untilFrame(page.view(), settle);
        state.ResumeTiming();
    }
    recordPercentiles(state, frames);
}
BENCHMARK(BM_ScrollFrames)->Arg(1'000)->Arg(10'000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The program's renderer choice, asked before any thread exists (the probe
    // forks), its answer kept in a folder of this run's own.
    QTemporaryDir probeCache;
    StartupRendererProbe probe;
    if (!SceneGraphChoice::userChose(qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND")) &&
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")) == QLatin1String("xcb"))
        probe = StartupRendererProbe::begin(RendererProbeCache(probeCache.filePath(QStringLiteral("opengl-renderer"))),
                                            RendererProbeCache::standardDriverPaths());
    // The tray menu's widgets need a widget application, as in the program.
    QApplication app(argc, argv);
    OverlayWindows::prepareRendering(&probe);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
