// Cost of showing one long answer: a 16 KB Markdown reply with headings, lists,
// a table and code blocks in three languages, rendered once per message (parse,
// highlight, rich text), and the same blocks laid out by Qt's rich-text engine
// at the panel's width as the bubble's text items do. Target: under 50 ms.
#include "Services/AI/AIMarkdownRenderer.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

QString answer()
{
    QString text = QStringLiteral(
        "# 性能分析报告\n\n下面是对 **渲染管线** 的分析，包含 `inline code`、[链接](https://example.com) 和列表。\n\n");
    int section = 0;
    while (text.toUtf8().size() < 16 * 1024) {
        ++section;
        text += QStringLiteral("## 第 %1 节\n\n").arg(section);
        text += QStringLiteral(
                    "这一段说明第 %1 节的内容：*强调*、~~删除~~ 与 **加粗** 文字，以及 www.example.org 自动链接。\n\n")
                    .arg(section);
        text += QStringLiteral("- 要点一：缓存每条消息的渲染结果\n- 要点二：代码块按语言着色\n  - 子项 [x] 完成\n\n");
        text += QStringLiteral("| 指标 | 数值 | 说明 |\n|:---|---:|:---:|\n");
        for (int row = 0; row < 6; ++row)
            text += QStringLiteral("| 项目 %1 | %2 ms | `ok` |\n").arg(row).arg(row * 7 + section);
        text += QStringLiteral("\n```swift\nstruct Item%1: Codable {\n    let id: UUID\n    var title: String // 标题\n"
                               "    func render() -> String { return \"\\(title) #%1\" }\n}\n```\n\n")
                    .arg(section);
        text += QStringLiteral("```python\ndef handler_%1(event):\n    # comment\n    return {\"status\": 200, "
                               "\"body\": event.get('x', 42)}\n```\n\n")
                    .arg(section);
        text += QStringLiteral("```\nplain = code(without, tag) + %1\n```\n\n").arg(section);
    }
    return text;
}

const AIMarkdownRenderOptions kIsland = AIMarkdownRenderOptions::forBody(AIMarkdownStyle::islandDark, false, false);

void BM_Render16KBAnswer(benchmark::State &state)
{
    const QString text = answer();
    for (auto _ : state)
        benchmark::DoNotOptimize(AIMarkdownRenderer::render(text, kIsland));
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_Render16KBAnswer)->Unit(benchmark::kMillisecond);

void BM_Render16KBAnswerAndLayOut(benchmark::State &state)
{
    const QString text = answer();
    for (auto _ : state) {
        const AIRenderedMarkdown rendered = AIMarkdownRenderer::render(text, kIsland);
        for (const AIMarkdownBlock &block : rendered.blocks) {
            QTextDocument document;
            document.setHtml(block.html);
            document.setTextWidth(block.kind == AIMarkdownBlock::Kind::code ? -1 : 336);
            benchmark::DoNotOptimize(document.size());
        }
    }
}
BENCHMARK(BM_Render16KBAnswerAndLayOut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
