// The GUI thread's share of showing one stored answer in a chat bubble of the
// island (360 px wide, dark look), the way a chat is shown: the bubble is made,
// its text rendered (on the pool for the answers that go there), the blocks laid
// out and drawn until the window stops drawing. gui_thread_ms is the processor
// time the GUI thread spent on it (the island renders on the GUI thread), the
// median of the runs, and frames the frames drawn until then; the pool's work is not part of it. Target: under a frame,
// 16 ms, for every answer.
// BM_LongestGap shows answers as long as a reply may be (4 MB) and measures the
// event loop's longest gap while they are made, rendered and drawn: a 1 ms
// timer that cannot fire while the GUI thread is busy. Target: under 100 ms.
// Needs a display (xvfb-run -a works). The island draws with the software
// renderer where OpenGL is a software rasteriser: QT_QUICK_BACKEND=software.
#include "DynamicIsland/AIChat/AIMarkdownPicture.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownCache.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUuid>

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
        // Blocks until the pool is done (no processor time of this thread), then
        // lets the window take the rendering and draw until it stops drawing.
        double cpuEnd = threadCpuMs();
        qint64 wallEnd = wall.nsecsElapsed();
        for (int round = 0; round < 1000; ++round) {
            BackgroundWork::pool().waitForDone();
            const bool drew = frameWithin(view, 100);
            if (drew) {
                ++g_frames;
                cpuEnd = threadCpuMs();
                wallEnd = wall.nsecsElapsed();
            } else if (item->property("implicitHeight").toReal() > 20) {
                break;
            }
        }
        state.SetIterationTime(double(wallEnd) / 1e9);
        guiMs.push_back(cpuEnd - cpuStart);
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
                                    "20,000 links",           "table and code"};

void BM_LongestGap(benchmark::State &state)
{
    const QString content = longAnswer(int(state.range(0)));
    state.SetLabel(kLongAnswers[state.range(0)]);
    BubbleStage stage;
    QQuickView &view = stage.view;
    QQmlComponent &component = stage.component;
    std::vector<double> gaps;
    std::vector<double> untilShown;
    for (auto _ : state) {
        AIMarkdownCache::shared().removeAll();
        AIMarkdownPicture::clearCache();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticks.start();
        std::unique_ptr<QObject> bubble;
        QTimer::singleShot(0, [&] {
            bubble.reset(component.createWithInitialProperties(
                {{QStringLiteral("messageId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                 {QStringLiteral("content"), content}}));
            if (auto *item = qobject_cast<QQuickItem *>(bubble.get()))
                item->setParentItem(view.contentItem());
        });
        // Until every block is shown and the window has stopped drawing.
        qint64 shownAt = 0;
        for (int round = 0; round < 20'000; ++round) {
            const bool drew = frameWithin(view, 150);
            const auto *item = qobject_cast<QQuickItem *>(bubble.get());
            const bool complete = item && item->property("implicitHeight").toReal() > 20 && !drew;
            if (drew)
                shownAt = clock.nsecsElapsed();
            if (complete)
                break;
        }
        ticks.stop();
        gaps.push_back(double(longest) / 1e6);
        untilShown.push_back(double(shownAt) / 1e6);
        state.SetIterationTime(double(shownAt) / 1e9);
        state.PauseTiming();
        bubble.reset();
        while (frameWithin(view, 50)) {
        }
        state.ResumeTiming();
    }
    std::sort(gaps.begin(), gaps.end());
    std::sort(untilShown.begin(), untilShown.end());
    state.counters["longest_gap_ms"] = gaps[gaps.size() / 2];
    state.counters["longest_gap_max_ms"] = gaps.back();
    state.counters["until_drawn_ms"] = untilShown[untilShown.size() / 2];
}
BENCHMARK(BM_LongestGap)->DenseRange(0, 7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
