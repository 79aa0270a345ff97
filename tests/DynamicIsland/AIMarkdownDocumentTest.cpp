// A message's blocks as the bubble gets them: a long answer, or one with code or
// a table, is rendered off the GUI thread, and while an answer streams only its
// latest text is shown.
#include "DynamicIsland/AIChat/AIMarkdownDocument.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownRenderer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QString tableAnswer(const QString &word)
{
    return QStringLiteral("| 名称 | 值 |\n|---|---|\n") + QStringLiteral("| %1 | 42 |\n").arg(word).repeated(400);
}

// Short texts render on the GUI thread once the Markdown module is loaded.
void loadTheMarkdownModule()
{
    (void)AIMarkdownRenderer::render(QString(), {});
    ASSERT_TRUE(AIMarkdownRenderer::moduleLoaded());
}

} // namespace

// Loading the module and the libraries it links takes milliseconds: the first
// message of the process leaves that to the pool, however short it is.
TEST(AIMarkdownDocument, TheFirstMessageLoadsTheModuleOffTheGuiThread)
{
    if (AIMarkdownRenderer::moduleLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the module";
    AIMarkdownDocument document;
    document.setContent(QStringLiteral("**你好**"));
    document.componentComplete();
    EXPECT_EQ(document.count(), 0);
    EXPECT_FALSE(AIMarkdownRenderer::moduleLoaded());
    ASSERT_TRUE(spinUntil([&] { return document.count() == 1; }));
    EXPECT_TRUE(document.data(document.index(0), AIMarkdownDocument::HtmlRole).toString().contains(u"你好"));
    EXPECT_TRUE(AIMarkdownRenderer::moduleLoaded());
}

TEST(AIMarkdownDocument, RendersALongAnswerOffTheGuiThreadAndShowsOnlyItsLatestText)
{
    loadTheMarkdownModule();
    AIMarkdownDocument document;
    document.setContent(QStringLiteral("**开始**"));
    document.componentComplete();
    const auto firstHtml = [&] { return document.data(document.index(0), AIMarkdownDocument::HtmlRole).toString(); };
    ASSERT_EQ(document.count(), 1); // a short text shows at once
    EXPECT_TRUE(firstHtml().contains(QStringLiteral("开始")));

    QStringList shown;
    QObject::connect(&document, &AIMarkdownDocument::renderedChanged, [&] { shown << firstHtml(); });
    ASSERT_GT(tableAnswer(QStringLiteral("第一版")).size(), AIMarkdownDocument::kInlineRenderChars);
    document.setContent(tableAnswer(QStringLiteral("第一版")));
    document.setContent(tableAnswer(QStringLiteral("第二版")));
    // Nothing was rendered on this thread: the short text still shows.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(firstHtml().contains(QStringLiteral("开始")));

    ASSERT_TRUE(spinUntil([&] { return firstHtml().contains(QStringLiteral("第二版")); }));
    drainEvents();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').left(400).toStdString();
    EXPECT_FALSE(shown.first().contains(QStringLiteral("第一版")));
}

// A delegate handed another message (the chat scrolled or another chat opened)
// while its answer renders on the pool: the stale rendering never shows over the
// message now shown, and it is kept for when its own message shows again.
TEST(AIMarkdownDocument, AStaleRenderNeverReplacesTheMessageNowShown)
{
    const QString table = QStringLiteral("| 名称 | 值 |\n|---|---|\n| 旧消息 | 1 |\n");
    ASSERT_FALSE(AIMarkdownDocument::rendersInline(table)); // a table renders on the pool, however short
    loadTheMarkdownModule();
    AIMarkdownDocument document;
    document.setCacheKey(QStringLiteral("old"));
    document.setContent(table);
    document.componentComplete();
    const auto html = [&] {
        return document.count() ? document.data(document.index(0), AIMarkdownDocument::HtmlRole).toString() : QString();
    };

    QStringList shown;
    QObject::connect(&document, &AIMarkdownDocument::renderedChanged, [&] { shown << html(); });
    document.setCacheKey(QStringLiteral("new"));
    document.setContent(QStringLiteral("新的**回答**"));
    ASSERT_TRUE(html().contains(QStringLiteral("新的"))); // a short paragraph shows at once

    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_TRUE(html().contains(QStringLiteral("新的")));
    EXPECT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();

    const qint64 renders = AIMarkdownRenderer::renderCount();
    AIMarkdownDocument again;
    again.setCacheKey(QStringLiteral("old"));
    again.setContent(table);
    again.componentComplete();
    ASSERT_EQ(again.count(), 1); // found ready: no blank frame, no second render
    EXPECT_TRUE(again.data(again.index(0), AIMarkdownDocument::HtmlRole).toString().contains(QStringLiteral("旧消息")));
    EXPECT_EQ(AIMarkdownRenderer::renderCount(), renders);
}

// A list that scrolls drops a delegate and makes another for the same message
// while the first one's render still runs: the second waits for that render
// instead of rendering the message again, and both show it.
TEST(AIMarkdownDocument, TwoViewsOfOneMessageShareTheRenderThatRuns)
{
    const QString table = tableAnswer(QStringLiteral("共用"));
    const qint64 renders = AIMarkdownRenderer::renderCount();
    auto first = std::make_unique<AIMarkdownDocument>();
    first->setCacheKey(QStringLiteral("shared-render"));
    first->setContent(table);
    first->componentComplete();
    first.reset(); // scrolled out while rendering
    AIMarkdownDocument second;
    second.setCacheKey(QStringLiteral("shared-render"));
    second.setContent(table);
    second.componentComplete();
    AIMarkdownDocument third; // and another view of it besides
    third.setCacheKey(QStringLiteral("shared-render"));
    third.setContent(table);
    third.componentComplete();
    ASSERT_TRUE(spinUntil([&] { return second.count() > 0 && third.count() > 0; }));
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - renders, 1);
    EXPECT_TRUE(second.data(second.index(0), AIMarkdownDocument::HtmlRole).toString().contains(QStringLiteral("共用")));
}

// A long answer's blocks reach the view a few at a time, each step a small
// slice of the GUI thread, so that showing it never holds the event loop; all
// of them in the end, in order. An answer that streams keeps what it showed.
TEST(AIMarkdownDocument, HandsALongAnswerToTheViewInSteps)
{
    QString answer;
    for (int i = 0; i < 900; ++i)
        answer +=
            QStringLiteral(
                "第 %1 段：一段普通的回答文字，写得稍长一些，好让每一段都有分量，也像模型真正会写的那样多说几句。\n\n")
                .arg(i);
    AIMarkdownDocument document;
    QList<int> steps;
    qreal widthAtFirst = 0;
    QObject::connect(&document, &AIMarkdownDocument::renderedChanged, [&] {
        if (steps.isEmpty())
            widthAtFirst = document.naturalWidth();
    });
    QObject::connect(&document, &AIMarkdownDocument::countChanged, [&] { steps << document.count(); });
    document.setCacheKey(QStringLiteral("long-answer"));
    document.setContent(answer);
    document.componentComplete();
    ASSERT_TRUE(spinUntil([&] { return document.count() == 900; }));
    EXPECT_EQ(document.totalCount(), 900);
    EXPECT_GT(widthAtFirst, 100); // known before any block reaches the view
    ASSERT_GT(steps.size(), 2);
    EXPECT_LT(steps.first(), 900);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_TRUE(document.data(document.index(899), AIMarkdownDocument::HtmlRole).toString().contains(u"第 899 段"));

    // The same message with more text: what was shown stays shown.
    document.setContent(answer + QStringLiteral("最后一段。"));
    ASSERT_TRUE(spinUntil([&] { return document.totalCount() == 901; }));
    EXPECT_GE(document.count(), 900);
}
