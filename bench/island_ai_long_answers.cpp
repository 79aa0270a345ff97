// An answer as large as a reply may be (4 MB) in each shape that once held the
// GUI thread for seconds or minutes: a table 2000 columns wide, a table of
// 4 columns and many rows, one line of JSON, one line of C++, many lines of code,
// a picture without alt text at a 300 kB address, a 1 MB heading, a table of
// 12 x 7 cells of 40 kB each; and a short answer of two code lines of 1,999
// characters. bench_island_ai_answer_show measures showing answers in a bubble.
// The message's document renders it on the pool; the GUI thread only hands the
// text over and takes the blocks back. BM_GuiThreadShare times that share
// (target: under a frame, 16 ms); BM_RenderOnThePool the render itself;
// BM_LayOutBlocks what Qt's rich-text engine then lays out on the GUI thread, as
// the bubble's text items do for their implicit width and at the panel's width.
#include "DynamicIsland/AIChat/AIMarkdownDocument.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kReplyBytes = 4 * 1024 * 1024;

QString filled(const QString &head, const QString &unit, const QString &tail)
{
    QString text = head;
    text.reserve(kReplyBytes);
    while (text.size() + unit.size() + tail.size() < kReplyBytes)
        text += unit;
    return text + tail;
}

QString shape(int which)
{
    switch (which) {
    case 0: { // a wide table: 2000 columns, rows until the reply is full
        QString row = QStringLiteral("|");
        QString rule = QStringLiteral("|");
        for (int c = 0; c < 2000; ++c) {
            row += QStringLiteral(" v |");
            rule += QStringLiteral("---|");
        }
        return filled(row + u'\n' + rule + u'\n', row + u'\n', {});
    }
    case 1: // a long table
        return filled(QStringLiteral("| a | b | c | d |\n|---|---|---|---|\n"),
                      QStringLiteral("| 1 | 二 | 3.0 | `x` |\n"), {});
    case 2: // one line of JSON
        return filled(QStringLiteral("```json\n["), QStringLiteral("{\"k\": \"v\", \"n\": [1, 2, true]}, "),
                      QStringLiteral("0]\n```\n"));
    case 3: // one line of C++
        return filled(QStringLiteral("```cpp\n"), QStringLiteral("int f(int x) { return x * 2; /* c */ } "),
                      QStringLiteral("\n```\n"));
    case 4: // many lines of code
        return filled(QStringLiteral("```python\n"), QStringLiteral("def f(x):\n    return {'a': x, \"b\": 42}  # c\n"),
                      QStringLiteral("```\n"));
    case 5: // a picture without alt text at a long address
        return QStringLiteral("![](https://example.com/") + QString(300'000, u'a') + QStringLiteral(")\n");
    case 6: // a long heading
        return QStringLiteral("# ") + QStringLiteral("标题 ").repeated(1'000'000 / 3) + u'\n';
    case 7: { // a table of large cells
        const QString cell = QStringLiteral("格 ").repeated(40'000 / 2);
        QString text = QStringLiteral("|") + QStringLiteral(" h |").repeated(12) + QStringLiteral("\n|") +
                       QStringLiteral("---|").repeated(12) + u'\n';
        for (int row = 0; row < 7; ++row) {
            text += u'|';
            for (int column = 0; column < 12; ++column)
                text += cell + u'|';
            text += u'\n';
        }
        return text;
    }
    default: // two code lines of 1,999 characters, short enough to render at once
        return QStringLiteral("```js\n") + QStringLiteral("a(1, 'b'); ").repeated(200).left(1999) + u'\n' +
               QStringLiteral("var c = [2, \"d\"]; ").repeated(120).left(1999) + QStringLiteral("\n```\n");
    }
}

const char *const kShapes[] = {"wide table",   "long table",           "JSON line",
                               "C++ line",     "code lines",           "long address",
                               "long heading", "table of large cells", "two long code lines"};
constexpr int kLastShape = 8;

void BM_GuiThreadShare(benchmark::State &state)
{
    const QString text = shape(int(state.range(0)));
    state.SetLabel(kShapes[state.range(0)]);
    for (auto _ : state) {
        AIMarkdownCache::shared().removeAll();
        AIMarkdownDocument document;
        document.setWrapWidth(336); // the island's bubble
        document.componentComplete();
        QElapsedTimer gui;
        gui.start();
        document.setContent(text);
        qint64 nanoseconds = gui.nsecsElapsed();
        BackgroundWork::pool().waitForDone(); // the render, off this thread
        gui.restart();
        QCoreApplication::processEvents(); // takes the blocks back
        nanoseconds += gui.nsecsElapsed();
        if (document.totalCount() == 0)
            state.SkipWithError("the rendering did not arrive");
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
}
BENCHMARK(BM_GuiThreadShare)->DenseRange(0, kLastShape)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const AIMarkdownRenderOptions kIsland = AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, false);

void BM_RenderOnThePool(benchmark::State &state)
{
    const QString text = shape(int(state.range(0)));
    state.SetLabel(kShapes[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(AIMarkdownRenderer::render(text, kIsland));
}
BENCHMARK(BM_RenderOnThePool)->DenseRange(0, kLastShape)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LayOutBlocks(benchmark::State &state)
{
    const QString text = shape(int(state.range(0)));
    state.SetLabel(kShapes[state.range(0)]);
    const AIRenderedMarkdown rendered = AIMarkdownRenderer::render(text, kIsland);
    for (auto _ : state) {
        for (const AIMarkdownBlock &block : rendered.blocks) {
            QTextDocument document;
            document.setHtml(block.html);
            // A wrapping text item whose width follows its implicit width lays
            // the text out twice: unbounded for that width, then at the width.
            document.setTextWidth(-1);
            benchmark::DoNotOptimize(document.idealWidth());
            if (block.kind != AIMarkdownBlock::Kind::code)
                document.setTextWidth(336);
            benchmark::DoNotOptimize(document.size());
        }
    }
}
BENCHMARK(BM_LayOutBlocks)->DenseRange(0, kLastShape)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
