// A message's blocks as the bubble gets them: a long answer is rendered off the
// GUI thread, and while an answer streams only its latest text is shown.
#include "DynamicIsland/AIChat/AIMarkdownDocument.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

QString tableAnswer(const QString &word)
{
    return QStringLiteral("| 名称 | 值 |\n|---|---|\n") + QStringLiteral("| %1 | 42 |\n").arg(word).repeated(400);
}

} // namespace

TEST(AIMarkdownDocument, RendersALongAnswerOffTheGuiThreadAndShowsOnlyItsLatestText)
{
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
