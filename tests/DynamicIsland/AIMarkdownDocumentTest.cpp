// A message's blocks as the bubble gets them: a long answer, or one with code or
// a table, is rendered off the GUI thread, and while an answer streams only its
// latest text is shown.
#include "DynamicIsland/AIChat/AIMarkdownDocument.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownRenderer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    document.setWrapWidth(336);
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
    document.setWrapWidth(336);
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
    document.setWrapWidth(336);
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
    again.setWrapWidth(336);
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
    first->setWrapWidth(336);
    first->componentComplete();
    first.reset(); // scrolled out while rendering
    AIMarkdownDocument second;
    second.setCacheKey(QStringLiteral("shared-render"));
    second.setContent(table);
    second.setWrapWidth(336);
    second.componentComplete();
    AIMarkdownDocument third; // and another view of it besides
    third.setCacheKey(QStringLiteral("shared-render"));
    third.setContent(table);
    third.setWrapWidth(336);
    third.componentComplete();
    ASSERT_TRUE(spinUntil([&] { return second.count() > 0 && third.count() > 0; }));
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - renders, 1);
    EXPECT_TRUE(second.data(second.index(0), AIMarkdownDocument::HtmlRole).toString().contains(QStringLiteral("共用")));
}

// A long answer is measured with its rendering: the body knows its height and
// where each block lies before any is laid out. Only the blocks in and near the
// part on screen are made, wherever that is, and blocks made stay while they
// are near; the measured heights follow the width the text wraps at.
TEST(AIMarkdownDocument, MakesOnlyTheBlocksNearThePartOnScreen)
{
    QString answer;
    for (int i = 0; i < 900; ++i)
        answer +=
            QStringLiteral(
                "第 %1 段：一段普通的回答文字，写得稍长一些，好让每一段都有分量，也像模型真正会写的那样多说几句。\n\n")
                .arg(i);
    AIMarkdownDocument document;
    document.setCacheKey(QStringLiteral("long-answer"));
    document.setContent(answer);
    document.setWrapWidth(336);
    document.setVisibleTop(0);
    document.setVisibleBottom(400);
    document.componentComplete();
    ASSERT_TRUE(spinUntil([&] { return document.totalCount() == 900 && document.count() > 0; }));
    BackgroundWork::pool().waitForDone();
    drainEvents();
    const auto made = [&] { return std::pair(document.firstMade(), document.endMade()); };
    const auto shownText = [&](int row) {
        return document.data(document.index(row), AIMarkdownDocument::HtmlRole).toString();
    };
    EXPECT_GT(document.naturalWidth(), 100);
    // Every paragraph wraps at 336 px: two lines or more each.
    EXPECT_GT(document.contentHeight(), 900 * 2 * 13);
    EXPECT_EQ(made().first, 0);
    EXPECT_LT(document.count(), 40) << "made blocks far below the part on screen";
    EXPECT_GE(document.blockTop(document.endMade() - 1) + document.blockHeight(document.endMade() - 1), 400);

    for (const qreal at : {0.5, 0.25, 0.99, 0.0}) {
        SCOPED_TRACE(at);
        const qreal top = at * (document.contentHeight() - 400);
        document.setVisibleTop(top);
        document.setVisibleBottom(top + 400);
        const auto [first, end] = made();
        ASSERT_LT(first, end);
        EXPECT_LT(end - first, 80);
        // The part on screen lies within the blocks made, which lie one after the other.
        EXPECT_LE(document.blockTop(first), top);
        EXPECT_GE(document.blockTop(end - 1) + document.blockHeight(end - 1),
                  std::min(top + 400, document.contentHeight() - 1));
        for (int row = 0; row < end - first; ++row) {
            const QModelIndex index = document.index(row);
            const int block = document.data(index, AIMarkdownDocument::BlockIndexRole).toInt();
            EXPECT_EQ(block, first + row);
            EXPECT_TRUE(shownText(row).contains(QStringLiteral("第 %1 段").arg(block)));
            EXPECT_DOUBLE_EQ(document.data(index, AIMarkdownDocument::TopRole).toReal(), document.blockTop(block));
        }
    }
    // A small step keeps what was made and adds what comes near.
    const auto before = made();
    document.setVisibleTop(60);
    document.setVisibleBottom(460);
    EXPECT_EQ(made().first, before.first);
    EXPECT_GE(made().second, before.second);

    // A jump moves the part's two ends one after the other, as a list's
    // bindings do, in either order: the blocks between the old place and the
    // new are never made, and the part is made once both ends have moved.
    int mostMade = 0;
    QObject::connect(&document, &QAbstractItemModel::rowsInserted, &document,
                     [&] { mostMade = std::max(mostMade, document.count()); });
    const qreal end = document.contentHeight() - 400;
    for (const auto &[top, bottomFirst] :
         {std::pair(end, true), std::pair(0.0, false), std::pair(end, false), std::pair(0.0, true)}) {
        SCOPED_TRACE(top);
        if (bottomFirst)
            document.setVisibleBottom(top + 400);
        document.setVisibleTop(top);
        document.setVisibleBottom(top + 400);
        drainEvents();
        EXPECT_LT(mostMade, 80) << "made the blocks between the old place and the new";
        EXPECT_LE(document.blockTop(document.firstMade()), top);
        EXPECT_GE(document.blockTop(document.endMade() - 1) + document.blockHeight(document.endMade() - 1),
                  std::min(top + 400, document.contentHeight() - 1));
    }

    // Narrower, the paragraphs take more lines: the heights are measured again.
    const qreal tall = document.contentHeight();
    document.setWrapWidth(200);
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        return document.contentHeight() > tall * 1.3;
    })) << document.contentHeight()
        << " against " << tall;
}

// A part on screen away from the blocks made, as when a list opens a long answer
// at its end or jumps: the blocks that show are made in that turn, and those
// near it (made ahead of a scroll) on a later one, so that no turn makes both. A
// small step from the blocks made takes its near blocks at once.
TEST(AIMarkdownDocument, APartOnScreenAwayFromTheBlocksMadeMakesWhatShowsFirst)
{
    QString answer;
    for (int i = 0; i < 400; ++i)
        answer += QStringLiteral("第 %1 段：一段普通的回答文字，写得稍长一些，好让每一段都折成两行以上。\n\n").arg(i);
    const auto documentAt = [&](qreal top) {
        auto document = std::make_unique<AIMarkdownDocument>();
        document->setCacheKey(QStringLiteral("shown-first"));
        document->setContent(answer);
        document->setWrapWidth(336);
        document->setVisibleTop(top);
        document->setVisibleBottom(top + 400);
        document->componentComplete();
        return document;
    };
    // Rendered and measured once: a body made again finds both ready, as the
    // panel opened again does.
    const auto rendered = documentAt(0);
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        drainEvents();
        return rendered->totalCount() == 400 && rendered->count() > 0;
    }));
    const qreal height = rendered->contentHeight();
    ASSERT_GT(height, 4000);

    // The blocks made cover the part from `top`; with `near`, every block within
    // the make margin of it too, else none beyond it.
    const auto expectMade = [](const AIMarkdownDocument &d, qreal top, bool near) {
        const qreal margin = near ? AIMarkdownDocument::kMakeMargin : 0;
        const qreal from = top - margin;
        const qreal to = top + 400 + margin;
        ASSERT_LT(d.firstMade(), d.endMade());
        const qreal madeTop = d.blockTop(d.firstMade());
        const qreal madeBottom = d.blockTop(d.endMade() - 1) + d.blockHeight(d.endMade() - 1);
        EXPECT_LE(madeTop, std::max<qreal>(0, top)) << "what shows is made";
        EXPECT_GE(madeBottom, std::min(top + 400, d.contentHeight())) << "what shows is made";
        if (near) {
            const bool leftAbove =
                d.firstMade() > 0 && d.blockTop(d.firstMade() - 1) + d.blockHeight(d.firstMade() - 1) > from;
            const bool leftBelow = d.endMade() < d.totalCount() && d.blockTop(d.endMade()) < to;
            EXPECT_FALSE(leftAbove || leftBelow) << "a block near the part is not made";
        } else {
            EXPECT_FALSE(d.blockTop(d.firstMade()) + d.blockHeight(d.firstMade()) <= from ||
                         d.blockTop(d.endMade() - 1) >= to)
                << "a block near the part was made in the same turn";
        }
    };
    struct Case {
        const char *what;
        qreal from; // where the part stood; NaN: a body just made there
        qreal to;
        bool nearAtOnce;
    };
    const qreal end = height - 400;
    for (const Case &c : {Case{"opened at its end", NAN, end, false}, Case{"a jump", 0, height / 2, false},
                          Case{"a small step", height / 2, height / 2 + 40, true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AIMarkdownDocument> d = documentAt(std::isnan(c.from) ? c.to : c.from);
        if (!std::isnan(c.from)) {
            drainEvents();
            d->setVisibleBottom(c.to + 400);
            d->setVisibleTop(c.to);
        }
        expectMade(*d, c.to, c.nearAtOnce);
        drainEvents();
        expectMade(*d, c.to, true);
    }
}
