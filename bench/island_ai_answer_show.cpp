// The GUI thread's share of showing one stored answer in a chat bubble of the
// island (360 px wide, dark look), the way a chat is shown: the bubble is made,
// its text rendered (on the pool for the answers that go there), the blocks laid
// out and drawn until the window stops drawing. gui_thread_ms is the processor
// time the GUI thread spent on it (the island renders on the GUI thread), the
// median of the runs, and frames the frames drawn until then; the pool's work is not part of it. Target: under a frame,
// 16 ms, for every answer.
// BM_LongestGap shows answers as long as a reply may be (4 MB) in the island's AI
// panel, as a click on their stored session shows them, then scrolls them with
// the wheel and with the list's scroll bar, and shows them again after another
// session, and opens the panel anew on it (open: as the island does at each
// opening), and measures the event loop's longest gap in each: a 1 ms timer that
// cannot fire while the GUI thread is busy. Target: under 100 ms. The same
// steps are measured from outside, in the real program, by bench/ai-panel-gaps.sh.
// BM_OpenPanel opens the island's AI panel on a stored session whose answer has
// a table and code, as the island does at each opening (its loader makes the
// panel anew, at the size it is given), and times the GUI thread until the
// panel stops drawing: the first opening of the process (caches cold, the
// panel's types loaded) and the later ones. Target: the first under 50 ms,
// later ones under a frame, 16 ms. Its second row gives the panel its size only
// once made, as a window whose size moves does, and counts the frames drawn
// until it is still: a few, not the 147 (2.3 s) a list's highlight once drew.
// Needs a display (xvfb-run -a works). The island draws with the software
// renderer where OpenGL is a software rasteriser: QT_QUICK_BACKEND=software.
#include "DynamicIsland/AIChat/AIMarkdownPicture.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/Clock.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppState.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>

#include <time.h>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QString table(int columns, int rows)
{
    QString text = QStringLiteral("结果如下：\n\n|");
    for (int c = 0; c < columns; ++c)
        text += QStringLiteral(" 列 %1 |").arg(c + 1);
    text += QStringLiteral("\n|") + QStringLiteral("---|").repeated(columns) + u'\n';
    for (int r = 0; r < rows; ++r) {
        text += u'|';
        for (int c = 0; c < columns; ++c)
            text += c == 0 ? QStringLiteral(" 项目 %1 |").arg(r + 1) : QStringLiteral(" %1.%2 |").arg(r * 7 + c).arg(c);
        text += u'\n';
    }
    return text;
}

QString answer(int which)
{
    switch (which) {
    case 0: // two code lines of 1,999 characters
        return QStringLiteral("```js\n") + QStringLiteral("a(1, 'b'); ").repeated(200).left(1999) + u'\n' +
               QStringLiteral("var c = [2, \"d\"]; ").repeated(120).left(1999) + QStringLiteral("\n```\n");
    case 1: // an ordinary table
        return table(4, 31);
    case 2: // a table as large as one is shown: 24 columns, 1,200 cells
        return table(24, 50);
    case 3: // a paragraph
        return QStringLiteral("可以。把 **缓存** 放在渲染之前，每条消息只解析一次；滚动回来时直接取用，"
                              "见 [说明](https://example.com/docs)。");
    case 4: // a list
        return QStringLiteral("步骤：\n\n1. 打开设置\n2. 选择 `AI` 页\n3. 填入密钥\n   - 保存\n   - 测试连接\n");
    case 6: { // a long code block: 64 coloured lines of 120 characters
        QString code = QStringLiteral("```js\n");
        for (int line = 0; line < 64; ++line)
            code += QStringLiteral("a(%1, 'b'); ").arg(line).repeated(12).left(120) + u'\n';
        return code + QStringLiteral("```\n");
    }
    default: // a small code block
        return QStringLiteral("示例：\n\n```python\ndef add(a, b):\n    # 相加\n    return a + b\n```\n");
    }
}

const char *const kAnswers[] = {
    "two 1,999-char code lines", "31 x 4 table",          "1,200-cell table", "paragraph", "list",
    "small code block",          "64 coloured code lines"};

// Waits for the next frame, at most `ms`; false when none came.
int g_frames = 0;
bool frameWithin(QQuickView &view, int ms)
{
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return swapped;
}

// A window of the island's dark colour, settled, and the island's answer
// bubble ready to be made in it.
struct BubbleStage {
    QQuickView view;
    QQmlComponent component{view.engine()};

    BubbleStage()
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setColor(Qt::black);
        view.resize(400, 900);
        view.show();
        while (frameWithin(view, 200)) {
        }
        component.setData("import QtQuick\nimport Corvane\n"
                          "AIChatMessageBubble { isUser: false; maxBubbleWidth: 360; width: implicitWidth }",
                          QUrl());
    }
};

// Lets the window take what the pool rendered and draw until it stops drawing
// (and `ready` holds), waiting for the pool between frames: that wait is no
// processor time of this thread. Returns when the last frame ended.
struct LastFrame {
    double cpuMs = 0;
    qint64 wallNs = 0;
    int frames = 0;
};
template <typename Ready> LastFrame drawUntilStill(QQuickView &view, const QElapsedTimer &wall, Ready ready)
{
    LastFrame last{threadCpuMs(), wall.nsecsElapsed(), 0};
    for (int round = 0; round < 1000; ++round) {
        BackgroundWork::pool().waitForDone();
        if (frameWithin(view, 100)) {
            last = {threadCpuMs(), wall.nsecsElapsed(), last.frames + 1};
        } else if (ready()) {
            break;
        }
    }
    return last;
}

void BM_ShowStoredAnswer(benchmark::State &state)
{
    const QString content = answer(int(state.range(0)));
    state.SetLabel(kAnswers[state.range(0)]);
    BubbleStage stage;
    QQuickView &view = stage.view;
    QQmlComponent &component = stage.component;
    std::vector<double> guiMs;
    for (auto _ : state) {
        AIMarkdownCache::shared().removeAll();
        AIMarkdownPicture::clearCache();
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadCpuMs();
        std::unique_ptr<QObject> bubble(component.createWithInitialProperties(
            {{QStringLiteral("messageId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
             {QStringLiteral("content"), content}}));
        auto *item = qobject_cast<QQuickItem *>(bubble.get());
        if (!item) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        item->setParentItem(view.contentItem());
        const LastFrame last =
            drawUntilStill(view, wall, [item] { return item->property("implicitHeight").toReal() > 20; });
        g_frames += last.frames;
        state.SetIterationTime(double(last.wallNs) / 1e9);
        guiMs.push_back(last.cpuMs - cpuStart);
        state.PauseTiming();
        bubble.reset();
        while (frameWithin(view, 50)) {
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = double(g_frames) / double(guiMs.size());
    g_frames = 0;
    std::sort(guiMs.begin(), guiMs.end());
    state.counters["gui_thread_ms"] = guiMs[guiMs.size() / 2];
    state.counters["gui_thread_max_ms"] = guiMs.back();
}
BENCHMARK(BM_ShowStoredAnswer)->DenseRange(0, 6)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The island's AI panel over an application state of its own, on a stored
// session of one question and an answer with a table and code.
struct PanelStage {
    QTemporaryDir home;
    std::unique_ptr<PreferencesDomain> preferences;
    std::unique_ptr<AppState> app;
    QQuickView view;
    QQmlComponent component{view.engine()};

    PanelStage()
    {
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(name, QFile::encodeName(home.path() + u'/' + QString::fromLatin1(name)));
        preferences = std::make_unique<PreferencesDomain>(home.path());
        AppStateEnvironment env;
        env.preferences = preferences.get();
        env.clock = &Clock::system();
        env.startMonitors = false;
        env.enableSitTracker = false;
        app = std::make_unique<AppState>(std::move(env));
        ChatMessage question;
        question.role = QStringLiteral("user");
        question.content = QStringLiteral("比较一下几种排序，再给个示例");
        ChatMessage reply;
        reply.role = QStringLiteral("assistant");
        reply.content = table(4, 4) + answer(5);
        app->aiChat()->setMessages(AIChatEngine::defaultMessages(QDateTime::currentDateTimeUtc()) +
                                   QList<ChatMessage>{question, reply});
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setColor(Qt::black);
        view.resize(920, 440);
        view.show();
        // The island has drawn its pill and top bar before any panel opens:
        // the interface's and the symbols' fonts are loaded by then.
        QQmlComponent drawn(view.engine());
        drawn.setData("import QtQuick\nimport Corvane\nRow {\n"
                      "  Text { text: \"灵动岛 AI 12:30\"; font.pixelSize: 12; color: \"white\" }\n"
                      "  Text { text: \"灵动岛\"; font.pixelSize: 13; font.weight: Font.DemiBold; color: \"white\" }\n"
                      "  Text { text: Symbols.glyph(\"plus\"); font.family: Symbols.fontFamily; color: \"white\" }\n"
                      "}",
                      QUrl());
        std::unique_ptr<QObject> bar(drawn.create());
        if (auto *item = qobject_cast<QQuickItem *>(bar.get()))
            item->setParentItem(view.contentItem());
        while (frameWithin(view, 200)) {
        }
        bar.reset();
        while (frameWithin(view, 200)) {
        }
        component.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/IslandAIPanel.qml")));
    }
};

void BM_OpenPanel(benchmark::State &state)
{
    PanelStage stage;
    QQuickView &view = stage.view;
    const bool sizedLater = state.range(0) == 1;
    state.SetLabel(sizedLater ? "sized once made" : "made at its size");
    double first = -1;
    std::vector<double> later;
    std::vector<int> frames;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadCpuMs();
        std::unique_ptr<QObject> panel(stage.component.createWithInitialProperties(
            {{QStringLiteral("appState"), QVariant::fromValue(stage.app.get())},
             {QStringLiteral("width"), sizedLater ? 0 : view.width()},
             {QStringLiteral("height"), sizedLater ? 0 : view.height()}}));
        auto *item = qobject_cast<QQuickItem *>(panel.get());
        if (!item) {
            state.SkipWithError(stage.component.errorString().toStdString().c_str());
            return;
        }
        item->setParentItem(view.contentItem());
        if (sizedLater)
            item->setSize(QSizeF(view.size()));
        const LastFrame last = drawUntilStill(view, wall, [] { return true; });
        frames.push_back(last.frames);
        state.SetIterationTime(double(last.wallNs) / 1e9);
        (first < 0 ? first : later.emplace_back()) = last.cpuMs - cpuStart;
        state.PauseTiming();
        panel.reset();
        while (frameWithin(view, 50)) {
        }
        state.ResumeTiming();
    }
    std::sort(later.begin(), later.end());
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = frames[frames.size() / 2];
    state.counters["first_gui_thread_ms"] = first;
    if (!later.empty()) {
        state.counters["later_gui_thread_ms"] = later[later.size() / 2];
        state.counters["later_gui_thread_max_ms"] = later.back();
    }
}
BENCHMARK(BM_OpenPanel)->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

QString repeatedUpTo(const QString &unit, qsizetype bytes, int most = INT_MAX)
{
    QString text;
    for (int i = 0; i < most && text.size() + unit.size() < bytes; ++i)
        text += QString(unit).replace(QLatin1String("%n"), QString::number(i));
    return text;
}

QString longAnswer(int which)
{
    constexpr qsizetype kReply = 4 * 1024 * 1024;
    switch (which) {
    case 0:
        return repeatedUpTo(
            QStringLiteral("Paragraph %n of a long answer: the quick brown fox jumps over the lazy dog, "
                           "again and again, so that every paragraph wraps over a few lines.\n\n"),
            kReply);
    case 1:
        return repeatedUpTo(QStringLiteral("- item %n\n"), kReply, 10'000);
    case 2:
        return repeatedUpTo(QString(16'000, u'w') + QStringLiteral("\n\n"), kReply, 250);
    case 3:
        return repeatedUpTo(QStringLiteral("第 %n 段，简短。\n\n"), kReply, 1'000);
    case 4:
        return repeatedUpTo(QStringLiteral("1. 第 %n 项\n"), kReply, 1'000);
    case 5:
        return repeatedUpTo(QStringLiteral("![图 %n](https://example.com/%n.png) "), kReply, 20'000);
    case 6:
        return repeatedUpTo(QStringLiteral("[链接 %n](https://example.com/%n) "), kReply, 20'000);
    default:
        return table(4, 31) + answer(5);
    }
}

const char *const kLongAnswers[] = {"4 MB of prose",          "10,000 list items", "250 words of 16,000 chars",
                                    "1,000 short paragraphs", "1,000 list items",  "20,000 images",
                                    "20,000 links",           "table and code",    "1.29 MB list"};

QString longList()
{
    return repeatedUpTo(QStringLiteral("- 第 %n 项：列表里较长的一项，说明它是什么、为什么要做、什么时候做完，"
                                       "再补充一句备注让它折成两三行。\n"),
                        qsizetype(1.29 * 1024 * 1024));
}

// The event loop's longest gap over one stretch of work: a 1 ms timer that
// cannot fire while the GUI thread is busy.
struct GapWatch {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    GapWatch()
    {
        clock.start();
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticks.start();
    }
    // The longest gap since the last call, in ms.
    double take()
    {
        const qint64 now = clock.nsecsElapsed();
        const double gap = double(std::max(longest, now - last)) / 1e6;
        longest = 0;
        last = now;
        return gap;
    }
};

// Lets the window draw until it has been still for `stillMs`.
void drawUntilStill(QQuickView &view, int stillMs)
{
    for (int round = 0; round < 20'000 && frameWithin(view, stillMs); ++round) {
    }
}

// The island's AI panel at its size (960 x 500), as the program shows it, over a
// stored session with one long answer that is not the one shown at first.
struct LongChatStage : PanelStage {
    QUuid longSession;
    std::unique_ptr<QObject> panel;

    explicit LongChatStage(const QString &answer)
    {
        ChatMessage question;
        question.role = QStringLiteral("user");
        question.content = QStringLiteral("写一个很长的回答");
        ChatMessage reply;
        reply.role = QStringLiteral("assistant");
        reply.content = answer;
        AIChatEngine &ai = *app->aiChat();
        ai.setMessages(AIChatEngine::defaultMessages(QDateTime::currentDateTimeUtc()) +
                       QList<ChatMessage>{question, reply});
        longSession = ai.activeSessionID();
        ai.createSession();
        view.resize(960, 500);
        makePanel();
        drawUntilStill(view, 200);
    }
    // The panel made anew, as the island makes it at each opening.
    void makePanel()
    {
        panel.reset();
        panel.reset(component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(app.get())},
                                                           {QStringLiteral("width"), 960},
                                                           {QStringLiteral("height"), 500}}));
        if (auto *item = qobject_cast<QQuickItem *>(panel.get()))
            item->setParentItem(view.contentItem());
    }
    // The panel's items are its children as items, not as objects.
    QQuickItem *find(const QString &name) const { return findBelow(view.contentItem(), name); }
    static QQuickItem *findBelow(QQuickItem *item, const QString &name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findBelow(child, name))
                return found;
        return nullptr;
    }
};

void wheel(QQuickView &view, QPointF at, int delta)
{
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &event);
}

void mouse(QQuickView &view, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

void BM_LongestGap(benchmark::State &state)
{
    const int which = int(state.range(0));
    const QString content = which == 8 ? longList() : longAnswer(which);
    state.SetLabel(kLongAnswers[which]);
    LongChatStage stage(content);
    QQuickView &view = stage.view;
    std::vector<double> show, wheels, bar, again, open;
    for (auto _ : state) {
        QQuickItem *list = stage.find(QStringLiteral("aiMessageList"));
        if (!list) {
            state.SkipWithError("no message list");
            return;
        }
        AIMarkdownCache::shared().removeAll();
        AIMarkdownPicture::clearCache();
        GapWatch watch;
        // Shown, as a click on its session shows it, until drawn and still.
        QTimer::singleShot(0, [&] { stage.app->aiChat()->switchSession(stage.longSession); });
        drawUntilStill(view, 300);
        // The render may run on after a still stretch (its bubble says it comes):
        // the GUI thread goes on turning meanwhile, as in the program.
        while (BackgroundWork::pool().activeThreadCount() > 0)
            frameWithin(view, 50);
        drawUntilStill(view, 300);
        show.push_back(watch.take());
        // Twenty notches up and twenty down, a frame apart.
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int i = 0; i < 40; ++i) {
            wheel(view, middle, i < 20 ? 120 : -120);
            frameWithin(view, 50);
        }
        drawUntilStill(view, 200);
        wheels.push_back(watch.take());
        // The scroll bar dragged from the end to the top and back in 40 moves.
        const QPointF barBottom = list->mapToScene(QPointF(list->width() - 3, list->height() - 4));
        const QPointF barTop = list->mapToScene(QPointF(list->width() - 3, 4));
        mouse(view, QEvent::MouseButtonPress, barBottom);
        for (int i = 1; i <= 40; ++i) {
            const qreal t = i <= 20 ? i / 20.0 : (40 - i) / 20.0;
            mouse(view, QEvent::MouseMove, barBottom + (barTop - barBottom) * t);
            frameWithin(view, 50);
        }
        mouse(view, QEvent::MouseButtonRelease, barBottom);
        drawUntilStill(view, 200);
        bar.push_back(watch.take());
        // Another session and back: the answer shown again.
        stage.app->aiChat()->switchSession(stage.app->aiChat()->sessions().first().id);
        drawUntilStill(view, 200);
        watch.take();
        QTimer::singleShot(0, [&] { stage.app->aiChat()->switchSession(stage.longSession); });
        drawUntilStill(view, 300);
        again.push_back(watch.take());
        // The panel opened again with the answer active, its rendering kept.
        stage.panel.reset();
        drawUntilStill(view, 100);
        watch.take();
        QTimer::singleShot(0, [&] { stage.makePanel(); });
        drawUntilStill(view, 300);
        open.push_back(watch.take());
        state.SetIterationTime(show.back() / 1e3);
        state.PauseTiming();
        stage.app->aiChat()->switchSession(stage.app->aiChat()->sessions().first().id);
        drawUntilStill(view, 100);
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["show_gap_ms"] = median(show);
    state.counters["show_gap_max_ms"] = show.back();
    state.counters["wheel_gap_ms"] = median(wheels);
    state.counters["bar_gap_ms"] = median(bar);
    state.counters["again_gap_ms"] = median(again);
    state.counters["open_gap_ms"] = median(open);
}
BENCHMARK(BM_LongestGap)->DenseRange(0, 8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QSG_RENDER_LOOP", "basic"); // as the island draws
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
