// The chat bubble in a real window: rendered Markdown, what it refuses to load
// or open, its attachments, and its render cache while a long chat scrolls.
#include "DynamicIsland/AIChat/AIChatOpener.h"
#include "DynamicIsland/AIChat/AIMarkdownDocument.h"
#include "DynamicIsland/AIChat/AIMarkdownPicture.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Models/ChatAttachment.h"
#include "Services/AI/AICodePalette.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownRenderer.h"

#include "support/EventLoop.h"
#include "support/ExecutableScript.h"
#include "support/LoopbackHttpServer.h"
#include "support/QuickItems.h"
#include "support/UrlCatcher.h"
#include "support/XvfbSession.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextDocument>

#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window holding whatever QML the test gives it, with `messages` handed in.
struct BubbleWindow {
    QQuickView view;
    std::unique_ptr<QObject> root;

    BubbleWindow(const QByteArray &qml, const QVariantMap &properties, QSize size = {520, 900})
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Corvane\n" + qml, QUrl());
        root.reset(component.createWithInitialProperties(properties));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            item->setSize(size);
            item->setParentItem(view.contentItem());
        }
        view.resize(size);
        view.show();
        drainEvents();
        // Answers with code or a table render on the pool.
        BackgroundWork::pool().waitForDone();
        drainEvents();
    }
    QQuickItem *item(const QString &name) const { return findItem(view.contentItem(), name); }
};

// Every item of a QML type (by the class name of its C++ base) below `item`.
void collect(QQuickItem *item, const char *className, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->inherits(className))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, className, out);
}
QList<QQuickItem *> all(QQuickItem *item, const char *className)
{
    QList<QQuickItem *> out;
    collect(item, className, out);
    return out;
}

QVariantMap message(const QString &content, bool user, const QVariantList &attachments = {})
{
    return {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {QStringLiteral("content"), content},
            {QStringLiteral("user"), user},
            {QStringLiteral("attachments"), attachments}};
}

const QByteArray kTwoBubbles = R"(
Column {
    required property var messages
    spacing: 6
    Repeater {
        model: parent.messages
        delegate: AIChatMessageBubble {
            required property var modelData
            required property int index
            objectName: "bubble" + index
            messageId: modelData.id
            content: modelData.content
            attachments: modelData.attachments
            isUser: modelData.user
            style: AIMarkdown.AIMarkdownStyle.islandDark
            maxBubbleWidth: 360
        }
    }
}
)";

TEST(AIChatMessageBubble, NeverLoadsRemoteImagesOrRawHtml)
{
    LoopbackHttpServer server;
    const QString base = server.baseUrl().toString();
    const QString answer = QStringLiteral("看图：![远程图片](%1/remote.png)\n\n<img src=\"%1/raw.png\">\n\n"
                                          "<div style=\"background-image:url(%1/bg.png)\">块</div>\n\n"
                                          "| 列 | ![表内](%1/cell.png) |\n|---|---|\n| <img src=%1/td.png> | x |\n")
                               .arg(base);
    const QString userText = QStringLiteral("我的 ![图](%1/user.png) 和 <img src=\"%1/user-raw.png\">").arg(base);
    BubbleWindow window(kTwoBubbles,
                        {{QStringLiteral("messages"), QVariantList{message(answer, false), message(userText, true)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    (void)window.view.grabWindow(); // a frame is drawn, so anything the scene would load has been asked for
    drainEvents();

    EXPECT_TRUE(server.requests().isEmpty()) << server.requestedPaths().join(u' ').toStdString();
    for (QQuickItem *image : all(window.view.contentItem(), "QQuickImage")) {
        const QUrl source = image->property("source").toUrl();
        EXPECT_TRUE(source.isEmpty() || source.isLocalFile()) << source.toString().toStdString();
    }
    // The text items, and the table's picture.
    const QList<QQuickItem *> texts = all(window.view.contentItem(), "QQuickTextEdit");
    const QList<QQuickItem *> pictures = all(window.view.contentItem(), "AIMarkdownPicture");
    ASSERT_FALSE(texts.isEmpty());
    ASSERT_EQ(pictures.size(), 1);
    QString shown;
    for (QQuickItem *text : texts + pictures) {
        const QString html = text->property(text->inherits("QQuickTextEdit") ? "text" : "html").toString();
        EXPECT_FALSE(html.contains(QLatin1String("<img"), Qt::CaseInsensitive));
        shown += html;
    }
    // The alt texts stand in for the pictures.
    EXPECT_TRUE(shown.contains(QStringLiteral("远程图片")));
    EXPECT_TRUE(shown.contains(QStringLiteral("表内")));
}

TEST(AIChatMessageBubble, SizesItselfWithinItsBudgetAndLeavesOutAnEmptyStrip)
{
    const QString longLine = QStringLiteral("很长的一行文字，").repeated(40);
    BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"),
                                       QVariantList{message(longLine, false), message(QStringLiteral("好"), true)}}});
    QQuickItem *wide = window.item(QStringLiteral("bubble0"));
    QQuickItem *small = window.item(QStringLiteral("bubble1"));
    ASSERT_TRUE(wide && small);
    EXPECT_LE(wide->width(), 360);
    EXPECT_GT(wide->width(), 300); // the long text wraps at the budget
    EXPECT_LT(small->width(), 80); // a short one keeps the bubble small
    // No attachments: the body starts right at the padding, with no strip or gap above.
    for (QQuickItem *text : all(small, "QQuickTextEdit"))
        EXPECT_NEAR(text->mapToItem(small, QPointF(0, 0)).y(), 10, 0.5);
}

// The text blocks of a message, in reading order.
QList<QQuickItem *> textBlocksInOrder(QQuickItem *bubble)
{
    QList<QQuickItem *> blocks;
    for (QQuickItem *item : all(bubble, "QQuickItem"))
        if (item->objectName() == QStringLiteral("markdownBlock") &&
            item->property("kind").toInt() == AIMarkdownDocument::TextBlock)
            blocks << item;
    std::sort(blocks.begin(), blocks.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("blockIndex").toInt() < b->property("blockIndex").toInt();
    });
    return blocks;
}

// A long answer's first rendering is made off the GUI thread: until it shows,
// the bubble holds a line that says it comes, never an empty dot. Its long
// paragraphs are then laid out in pieces one under the other, and copying each
// piece gives every character of the answer, in order.
TEST(AIChatMessageBubble, ALongAnswerSaysItComesThenShowsWholeInPieces)
{
    QString paragraph;
    QString plain;
    for (int i = 0; paragraph.size() < 6'000; ++i) {
        paragraph +=
            QStringLiteral("第%1句没有空格的中文文字， **加粗 words** 和 [链接 %1](https://example.com/%1) a&b<3 ")
                .arg(i);
        plain += QStringLiteral("第%1句没有空格的中文文字， 加粗 words 和 链接 %1 a&b<3 ").arg(i);
    }
    paragraph += QStringLiteral("w").repeated(2'500); // a word too long for any line
    plain += QStringLiteral("w").repeated(2'500);
    const QString answer = QStringList(4, paragraph).join(QStringLiteral("\n\n"));
    ASSERT_GT(answer.size(), AIMarkdownDocument::kPendingLineChars);
    AIMarkdownCache::shared().removeAll();

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Corvane\n"
                      "AIChatMessageBubble { isUser: false; maxBubbleWidth: 360 }",
                      QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("messageId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
         {QStringLiteral("content"), answer}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *bubble = qobject_cast<QQuickItem *>(root.get());
    // Made, with no turn of the event loop: the rendering cannot be back yet.
    QQuickItem *line = findItem(bubble, QStringLiteral("markdownPendingLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(line->property("text").toString().isEmpty());
    EXPECT_GE(bubble->implicitWidth(), line->implicitWidth() + 20);
    EXPECT_GE(bubble->implicitHeight(), line->implicitHeight() + 20);

    bubble->setParentItem(view.contentItem());
    bubble->setSize(QSizeF(bubble->implicitWidth(), bubble->implicitHeight()));
    QObject::connect(bubble, &QQuickItem::implicitWidthChanged, bubble,
                     [bubble] { bubble->setWidth(bubble->implicitWidth()); });
    view.resize(400, 900);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return !line->isVisible() && !textBlocksInOrder(bubble).isEmpty(); }, 30000));
    // Every block is made: the bubble is shown whole (nothing says otherwise).
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        return textBlocksInOrder(bubble).size() >= 4 * (plain.size() / AIMarkdownRenderer::kLayoutPieceCharacters);
    }));

    QString copied;
    qreal bottom = 0;
    for (QQuickItem *block : textBlocksInOrder(bubble)) {
        QQuickItem *text = nullptr;
        for (QQuickItem *edit : all(block, "QQuickTextEdit"))
            text = edit;
        ASSERT_NE(text, nullptr);
        QGuiApplication::clipboard()->clear();
        QMetaObject::invokeMethod(text, "selectAll");
        QMetaObject::invokeMethod(text, "copy");
        const QString piece = QGuiApplication::clipboard()->text();
        EXPECT_LE(piece.size(), AIMarkdownRenderer::kLayoutPieceCharacters) << piece.left(80).toStdString();
        copied += piece;
        EXPECT_GE(block->y(), bottom - 0.5) << "blocks stand one under the other";
        bottom = block->y() + block->height();
    }
    EXPECT_EQ(copied, QStringList(4, plain).join(QString()));
}

// An ordered list's numbers stand in a column that fits the widest of them,
// inside the bubble: "1000." shows whole, and every item's text starts at one edge.
TEST(AIChatMessageBubble, AnOrderedListsNumbersFitTheirColumn)
{
    QString list;
    for (int n = 990; n <= 1000; ++n)
        list += QStringLiteral("%1. 第 %1 项\n").arg(n);
    list += QStringLiteral("\n另一个列表：\n\n1. 短\n2. 列表\n");
    BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(list, false)}}});
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    ASSERT_NE(bubble, nullptr);
    QSet<qreal> textStarts;
    QStringList numbers;
    for (QQuickItem *text : all(bubble, "QQuickText")) {
        const QString shown = text->property("text").toString();
        if (!text->isVisible() || !shown.endsWith(u'.'))
            continue;
        numbers << shown;
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        const qreal left = text->mapToItem(bubble, QPointF(0, 0)).x();
        const qreal inkLeft = left + text->width() - metrics.horizontalAdvance(shown);
        EXPECT_GE(inkLeft, 10 - 0.5) << shown.toStdString() << " starts left of the bubble's padding";
    }
    EXPECT_TRUE(numbers.contains(QStringLiteral("1000.")));
    EXPECT_TRUE(numbers.contains(QStringLiteral("2.")));
    for (QQuickItem *edit : all(bubble, "QQuickTextEdit")) {
        const QString shown = edit->property("text").toString();
        if (shown.contains(QStringLiteral("项")))
            textStarts << std::round(edit->mapToItem(bubble, QPointF(0, 0)).x());
    }
    EXPECT_EQ(textStarts.size(), 1) << "the items' text starts at one edge";
}

// Finds a point of a text item over a link, as a user's pointer would.
std::optional<QPointF> linkPoint(QQuickItem *text)
{
    for (qreal y = 2; y < text->height(); y += 4)
        for (qreal x = 1; x < text->width(); x += 3) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (!link.isEmpty())
                return text->mapToScene(QPointF(x, y));
        }
    return std::nullopt;
}

// A table too wide for the bubble even at its narrowest (24 columns of words)
// stays inside the bubble: it scrolls sideways, as a code block's long lines
// do, and draws nothing past the bubble's edge.
TEST(AIChatMessageBubble, ATableWiderThanTheBubbleScrollsInsideIt)
{
    QString table = QStringLiteral("|");
    for (int column = 0; column < 24; ++column)
        table += QStringLiteral(" 列名%1 |").arg(column);
    table += QStringLiteral("\n|") + QStringLiteral("---|").repeated(24) + QStringLiteral("\n|");
    for (int column = 0; column < 24; ++column)
        table += QStringLiteral(" 数值%1 |").arg(column * 7);
    table += u'\n';
    BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(table, false)}}});
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    ASSERT_TRUE(bubble);
    EXPECT_LE(bubble->width(), 360);
    const QList<QQuickItem *> pictures = all(bubble, "AIMarkdownPicture");
    ASSERT_EQ(pictures.size(), 1);
    QQuickItem *picture = pictures.first();
    ASSERT_TRUE(spinUntil([&] { return picture->property("ready").toBool(); }));
    // The table needs more than the bubble has.
    const qreal needed = picture->property("contentWidth").toReal();
    EXPECT_GT(needed, bubble->width());
    // Where its drawing ends: its own right edge, or that of a clipping item around it.
    qreal right = picture->mapToItem(bubble, QPointF(std::max(picture->width(), needed), 0)).x();
    QQuickItem *scroller = nullptr;
    for (QQuickItem *around = picture->parentItem(); around && around != bubble; around = around->parentItem()) {
        if (around->clip())
            right = std::min(right, around->mapToItem(bubble, QPointF(around->width(), 0)).x());
        if (!scroller && around->inherits("QQuickFlickable"))
            scroller = around;
    }
    EXPECT_LE(right, bubble->width());
    // It scrolls sideways to its last column.
    ASSERT_TRUE(scroller);
    EXPECT_TRUE(scroller->property("interactive").toBool());
    EXPECT_GE(scroller->property("contentWidth").toReal(), needed);
}

// A table is laid out and painted on the pool and shown as a picture: its links
// open on a click, and a press anywhere else puts the selectable text in its
// place, laid out alike.
TEST(AIChatMessageBubble, ATableIsAPictureUntilAPressMakesItSelectable)
{
    UrlCatcher web;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    const QString table = QStringLiteral("| 名称 | 说明 |\n|---|---|\n| 甲 | 见 [文档](https://example.com/t) |\n"
                                         "| 乙乙乙 | 一段较长的说明文字，在气泡里换行 |\n");
    BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(table, false)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    ASSERT_TRUE(bubble);
    auto *picture = qobject_cast<AIMarkdownPicture *>(all(bubble, "AIMarkdownPicture").value(0));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(spinUntil([&] { return picture->ready(); }));
    EXPECT_TRUE(all(bubble, "QQuickTextEdit").isEmpty()); // no text item laid out on the GUI thread
    // The text is painted in the answer's colour.
    const QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(inked, 50);

    // A delegate made again for the table (scrolled back into view) shows it at
    // once, at its height, from the kept picture.
    {
        QQmlComponent again(window.view.engine());
        again.setData("import Corvane\nAIMarkdownPicture {}", QUrl());
        std::unique_ptr<QObject> made(
            again.createWithInitialProperties({{QStringLiteral("html"), picture->html()},
                                               {QStringLiteral("pixelSize"), picture->pixelSize()},
                                               {QStringLiteral("fontWeight"), picture->fontWeight()},
                                               {QStringLiteral("color"), picture->color()},
                                               {QStringLiteral("textWidth"), picture->textWidth()}}));
        auto *shownAgain = qobject_cast<AIMarkdownPicture *>(made.get());
        ASSERT_TRUE(shownAgain) << again.errorString().toStdString();
        EXPECT_TRUE(shownAgain->ready());
        EXPECT_EQ(shownAgain->implicitHeight(), picture->contentHeight());
    }

    const auto link = linkPoint(picture);
    ASSERT_TRUE(link);
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, link->toPoint());
    drainEvents();
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/t"))});
    EXPECT_TRUE(all(bubble, "QQuickTextEdit").isEmpty());

    const QSizeF painted(picture->contentWidth(), picture->contentHeight());
    const QPoint elsewhere = picture->mapToScene(QPointF(4, painted.height() - 4)).toPoint();
    ASSERT_TRUE(picture->linkAt(4, painted.height() - 4).isEmpty());
    QTest::mousePress(&window.view, Qt::LeftButton, {}, elsewhere);
    QTest::mouseRelease(&window.view, Qt::LeftButton, {}, elsewhere);
    drainEvents();
    const QList<QQuickItem *> texts = all(bubble, "QQuickTextEdit");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first()->property("selectByMouse").toBool());
    EXPECT_TRUE(texts.first()->isVisible());
    EXPECT_FALSE(picture->isVisible());
    EXPECT_NEAR(texts.first()->property("contentWidth").toReal(), painted.width(), 1);
    EXPECT_NEAR(texts.first()->property("contentHeight").toReal(), painted.height(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // A table taller than a picture may be (600 rows) shows as text.
    const QString tall = QStringLiteral("| 列 | 值 |\n|---|---|\n") + QStringLiteral("| 很长 | 一行 |\n").repeated(599);
    BubbleWindow tallWindow(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(tall, false)}}});
    QQuickItem *tallBubble = tallWindow.item(QStringLiteral("bubble0"));
    ASSERT_TRUE(tallBubble);
    EXPECT_TRUE(spinUntil([&] {
        return !all(tallBubble, "QQuickTextEdit").isEmpty() &&
               tallBubble->height() > AIMarkdownPicture::kMaxPictureSide;
    })) << tallBubble->height();
}

// Code is painted on the pool too, in its colours: a press puts the selectable
// text in its place, and a line too long for a picture shows as text at once.
TEST(AIChatMessageBubble, ACodeBlockIsAPictureUntilAPressMakesItSelectable)
{
    const QString code = QStringLiteral("```python\ndef add(a, b):\n    return a + b  # 相加\n```\n");
    const QString minified =
        QStringLiteral("```js\n") + QStringLiteral("a(1, 'b'); ").repeated(200).left(1999) + QStringLiteral("\n```\n");
    BubbleWindow window(kTwoBubbles,
                        {{QStringLiteral("messages"), QVariantList{message(code, false), message(minified, false)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    QQuickItem *wide = window.item(QStringLiteral("bubble1"));
    ASSERT_TRUE(bubble && wide);
    auto *picture = qobject_cast<AIMarkdownPicture *>(all(bubble, "AIMarkdownPicture").value(0));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(spinUntil([&] { return picture->ready(); }));
    EXPECT_TRUE(all(bubble, "QQuickTextEdit").isEmpty());
    // The keyword's colour is in the picture.
    const QColor keyword = AICodePalette::dark().color(AICodeTokenType::keyword);
    const QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
    bool coloured = false;
    for (int y = 0; y < image.height() && !coloured; ++y)
        for (int x = 0; x < image.width() && !coloured; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            coloured = c.alpha() > 200 && std::abs(c.red() - keyword.red()) < 12 &&
                       std::abs(c.green() - keyword.green()) < 12 && std::abs(c.blue() - keyword.blue()) < 12;
        }
    EXPECT_TRUE(coloured);

    const QSizeF painted(picture->contentWidth(), picture->contentHeight());
    const QPoint inside = picture->mapToScene(QPointF(4, painted.height() / 2)).toPoint();
    QTest::mousePress(&window.view, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(&window.view, Qt::LeftButton, {}, inside);
    drainEvents();
    const QList<QQuickItem *> texts = all(bubble, "QQuickTextEdit");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first()->property("selectByMouse").toBool());
    EXPECT_FALSE(picture->isVisible());
    EXPECT_NEAR(texts.first()->implicitWidth(), painted.width(), 1);
    EXPECT_NEAR(texts.first()->implicitHeight(), painted.height(), 1);

    // 1,999 characters of code are wider than a picture may be: text at once.
    EXPECT_TRUE(spinUntil([&] { return all(wide, "QQuickTextEdit").size() == 1; }));
}

// An answer rendered on the pool comes with the width of each text block, so
// its text item lays the text out once, at its width, instead of also unwrapped
// for its implicit width. That width must be the one the item would find, in
// every look and font the blocks use, or the text would wrap elsewhere.
TEST(AIChatMessageBubble, TextMeasuredOffTheGuiThreadTakesTheWidthItsItemLaysOut)
{
    const QString answer = QStringLiteral(
        "# 标题 Heading\n\n## 二级标题\n\n###### 六级\n\n"
        "一段 **加粗** *斜体* ~~删除~~ `inline code` 和 [链接](https://example.com/a) 以及 emoji "
        "🙂。\n\n"
        "A plain English sentence, long enough to wrap at the bubble's width when it is laid out there.\n\n"
        "- 列表 **项**\n  - 嵌套 `x`\n\n> 引用 *文字*\n\n"
        "| 名称 | 数值 | 说明 |\n|:---|---:|:---:|\n| 甲 | 1.5 | **粗** |\n| 乙乙乙 | 22 | `代码` |\n");
    ASSERT_FALSE(AIMarkdownDocument::rendersInline(answer));
    for (const bool user : {false, true}) {
        AIMarkdownCache::shared().removeAll();
        BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(answer, user)}}});
        int measured = 0;
        for (QQuickItem *text : all(window.view.contentItem(), "QQuickTextEdit")) {
            const QVariant width = text->property("measuredWidth");
            if (!width.isValid())
                continue; // the code block's text
            ++measured;
            EXPECT_GE(width.toReal(), 0);
            EXPECT_NEAR(width.toReal(), text->implicitWidth(), 0.01)
                << text->property("text").toString().left(200).toStdString();
        }
        EXPECT_GE(measured, 8) << (user ? "user bubble" : "answer");
    }
}

// Where a laid-out document shows its links, taken out as plain rectangles, is
// where the document itself finds them: in a wrapped paragraph and in table cells.
TEST(AIMarkdownPicture, LinkAreasAreWhereTheDocumentFindsItsLinks)
{
    QTextDocument document;
    AIMarkdownDocument::setUpAsTheTextItem(document, QGuiApplication::font(), 13, 400);
    document.setHtml(QStringLiteral(
        "<p>前面的文字 <a href=\"https://example.com/wrapped\">一个会在行尾换行的很长很长的链接文字</a> 后面</p>"
        "<table border=\"1\" cellpadding=\"4\"><tr><th>名称</th><th>链接</th></tr>"
        "<tr><td>甲</td><td>见 <a href=\"https://example.com/cell\">文档</a></td></tr>"
        "<tr><td><a href=\"mailto:a@example.com\">邮件</a></td><td>无</td></tr></table>"));
    document.setTextWidth(160);
    const QList<AIMarkdownPicture::LinkArea> areas = AIMarkdownPicture::linkAreas(document);
    QStringList found;
    for (const auto &area : areas) {
        EXPECT_EQ(document.documentLayout()->anchorAt(area.rect.center()), area.href)
            << area.href.toStdString() << " at " << area.rect.x() << "," << area.rect.y();
        found << area.href;
    }
    found.removeDuplicates();
    found.sort();
    EXPECT_EQ(found,
              (QStringList{QStringLiteral("https://example.com/cell"), QStringLiteral("https://example.com/wrapped"),
                           QStringLiteral("mailto:a@example.com")}));
    EXPECT_GE(std::count_if(areas.begin(), areas.end(),
                            [](const auto &a) { return a.href.endsWith(QLatin1String("wrapped")); }),
              2); // both of its lines
    // And where the document finds a link, an area is (give or take half a character).
    for (qreal y = 1; y < document.size().height(); y += 3)
        for (qreal x = 1; x < document.size().width(); x += 3) {
            const QString there = document.documentLayout()->anchorAt(QPointF(x, y));
            const bool nearArea = std::any_of(areas.begin(), areas.end(), [&](const auto &a) {
                return a.href == there && a.rect.adjusted(-8, 0, 8, 0).contains(QPointF(x, y));
            });
            if (!there.isEmpty()) {
                EXPECT_TRUE(nearArea) << x << "," << y << " " << there.toStdString();
            }
        }
}

// A table and a code block are painted on pool threads, which the pool lets go
// of when idle, and with them the fonts they laid text out with. Hovering,
// pressing and dragging over the pictures afterwards must touch nothing of
// those threads.
TEST(AIChatMessageBubble, PicturesOutliveThePoolThreadsThatPaintedThem)
{
    UrlCatcher web;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    const QString answer =
        QStringLiteral("| 城市 | 温度 | 来源 |\n|---|---|---|\n| 杭州 | 12 | [天气](https://example.com/w) |\n\n"
                       "```python\ntotal = value_one + value_two  # sum\n```\n");
    BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(answer, false)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    ASSERT_TRUE(bubble);
    const QList<QQuickItem *> pictures = all(bubble, "AIMarkdownPicture");
    ASSERT_EQ(pictures.size(), 2);
    for (QQuickItem *picture : pictures)
        ASSERT_TRUE(spinUntil([&] { return picture->property("ready").toBool(); }));
    // Every thread that painted has ended, its font cache with it.
    BackgroundWork::pool().waitForDone();
    drainEvents();

    for (QQuickItem *picture : pictures) {
        const QRectF shown = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        for (qreal y = shown.top() + 2; y < shown.bottom(); y += 5)
            for (qreal x = shown.left() + 2; x < shown.right(); x += 7)
                QTest::mouseMove(&window.view, QPointF(x, y).toPoint());
        drainEvents();
    }
    QQuickItem *table =
        pictures.first()->objectName() == QLatin1String("tablePicture") ? pictures.first() : pictures.last();
    const auto link = linkPoint(table);
    ASSERT_TRUE(link);
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, link->toPoint());
    drainEvents();
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/w"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // A press and a drag over each: the selectable text takes the picture's place.
    for (QQuickItem *picture : pictures) {
        const QPointF from = picture->mapToScene(QPointF(3, picture->height() - 3));
        QTest::mousePress(&window.view, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(&window.view, (from + QPointF(step * 8, 0)).toPoint());
        QTest::mouseRelease(&window.view, Qt::LeftButton, {}, (from + QPointF(48, 0)).toPoint());
        drainEvents();
    }
    EXPECT_EQ(all(bubble, "QQuickTextEdit").size(), 2);
}

// A bubble is as wide as its widest block needs, up to its budget: code at its
// longest line, a table at its columns' natural widths. Wider blocks scroll
// sideways inside it, with the cue showing that they do.
TEST(AIChatMessageBubble, CodeAndTablesTakeTheirOwnWidthWithinTheBudget)
{
    QString wideTable = QStringLiteral("|");
    for (int column = 0; column < 10; ++column)
        wideTable += QStringLiteral(" 城市名称%1 |").arg(column);
    wideTable += QStringLiteral("\n|") + QStringLiteral("---|").repeated(10) + QStringLiteral("\n|");
    for (int column = 0; column < 10; ++column)
        wideTable += QStringLiteral(" 北京市朝阳区 |");
    wideTable += u'\n';
    const QString wideCode = QStringLiteral("```\nconst veryLongName = computeSomething(alpha, beta, gamma, delta, "
                                            "epsilon, zeta, eta, theta); // 很长的一行\n```\n");
    struct Case {
        const char *name;
        QString content;
        bool user;
        bool scrolls;
    };
    const Case cases[] = {
        {"a short line and code", QStringLiteral("看看\n\n```\nx = 1\ntotal = value_one + value_two  # sum\n```\n"),
         true, false},
        {"only code", QStringLiteral("```\nprint('hi')\n```\n"), false, false},
        {"a word and python", QStringLiteral("示例：\n\n```python\nresult = compute(a, b)\n```\n"), false, false},
        {"a ten-column table", wideTable, false, true},
        {"wide code in the user's bubble", QStringLiteral("看这个：\n\n") + wideCode, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BubbleWindow window(kTwoBubbles, {{QStringLiteral("messages"), QVariantList{message(c.content, c.user)}}});
        QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
        ASSERT_TRUE(bubble);
        const QList<QQuickItem *> pictures = all(bubble, "AIMarkdownPicture");
        ASSERT_EQ(pictures.size(), 1);
        QQuickItem *picture = pictures.first();
        ASSERT_TRUE(spinUntil([&] { return picture->property("ready").toBool(); }));
        // The bubble has grown around the picture.
        ASSERT_TRUE(spinUntil(
            [&] { return picture->mapToItem(bubble, QPointF(0, picture->height())).y() < bubble->height(); }));
        const qreal needed = picture->property("contentWidth").toReal();
        ASSERT_GT(needed, 20);
        EXPECT_LE(bubble->width(), 360);
        QQuickItem *scroller = picture->parentItem();
        while (scroller && !scroller->inherits("QQuickFlickable"))
            scroller = scroller->parentItem();
        ASSERT_TRUE(scroller);
        EXPECT_EQ(scroller->property("interactive").toBool(), c.scrolls);
        if (c.scrolls) {
            EXPECT_GT(bubble->width(), 300); // as wide as the budget lets it be
            EXPECT_GE(scroller->property("contentWidth").toReal(), needed);
            // The cue under the block shows that it scrolls, inside the bubble.
            QQuickItem *cue = nullptr;
            for (QQuickItem *item : all(bubble, "QQuickItem"))
                if (QByteArray(item->metaObject()->className()).startsWith("AIMarkdownScrollCue"))
                    cue = item;
            ASSERT_TRUE(cue);
            EXPECT_TRUE(cue->isVisible());
            const QRectF cueRect = cue->mapRectToItem(bubble, QRectF(0, 0, cue->width(), cue->height()));
            EXPECT_GT(cueRect.width(), 100);
            EXPECT_LE(cueRect.right(), bubble->width());
            EXPECT_LE(cueRect.bottom(), bubble->height());
        } else {
            // The whole block shows: the bubble holds the painted width and its padding.
            EXPECT_GE(scroller->width() + 0.5, needed);
            EXPECT_GE(bubble->width() + 0.5, needed + 20 + 20);
        }
        if (picture->objectName() == QLatin1String("tablePicture")) {
            // No cell wraps: the table is as tall as its two rows of one line each
            // and their padding (one character a line would take six lines a row).
            const qreal line = QFontMetricsF(QGuiApplication::font()).height();
            EXPECT_LT(picture->property("contentHeight").toReal(), 2 * (2 * line + 20));
        }
    }
}

TEST(AIChatMessageBubble, OpensOnlyWebLinksAndOnlyOnAClick)
{
    UrlCatcher web;
    UrlCatcher other;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    for (const char *scheme : {"javascript", "file", "data"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &other, "open");

    BubbleWindow window(
        kTwoBubbles,
        {{QStringLiteral("messages"),
          QVariantList{message(QStringLiteral("[文档](https://example.com/doc)"), false),
                       message(QStringLiteral("[危险](javascript:alert(1)) [文件](file:///etc/passwd)"), true)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    QQuickItem *safe = all(window.item(QStringLiteral("bubble0")), "QQuickTextEdit").value(0);
    QQuickItem *unsafe = all(window.item(QStringLiteral("bubble1")), "QQuickTextEdit").value(0);
    ASSERT_TRUE(safe && unsafe);

    const auto point = linkPoint(safe);
    ASSERT_TRUE(point);
    QTest::mouseMove(&window.view, point->toPoint());
    drainEvents();
    EXPECT_TRUE(web.opened.isEmpty()); // hovering opens nothing
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, point->toPoint());
    drainEvents();
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/doc"))});

    // Refused targets are no links at all, and the opener refuses them again.
    EXPECT_FALSE(linkPoint(unsafe));
    AIChatOpener opener;
    EXPECT_FALSE(opener.openLink(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(opener.openLink(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(other.opened.isEmpty());

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    for (const char *scheme : {"javascript", "file", "data"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(AIChatAttachmentChip, OpensPlainFilesAndRefusesExecutables)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    const QString script = dir.filePath(QStringLiteral("install.sh"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(writeExecutableScript(script, "true"));
    ChatAttachment plain;
    plain.fileName = QStringLiteral("notes.txt");
    plain.localPath = notes;
    ChatAttachment executable;
    executable.fileName = QStringLiteral("install.sh");
    executable.localPath = script;

    UrlCatcher files;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    BubbleWindow window(
        kTwoBubbles, {{QStringLiteral("messages"),
                       QVariantList{message(QStringLiteral("附件"), true, AIChatOpener::forBubble({plain, executable})),
                                    message(QStringLiteral("无"), false)}}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    QQuickItem *bubble = window.item(QStringLiteral("bubble0"));
    QSignalSpy refusals(bubble, SIGNAL(attachmentRefused(QString)));
    QList<QQuickItem *> chips;
    for (QQuickItem *item : all(bubble, "QQuickItem"))
        if (item->property("attachment").isValid())
            chips << item;
    ASSERT_EQ(chips.size(), 2);

    clickItem(chips[0]);
    EXPECT_EQ(files.opened, QList<QUrl>{QUrl::fromLocalFile(notes)});
    clickItem(chips[1]);
    EXPECT_EQ(files.opened.size(), 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0][0].toString().contains(QStringLiteral("install.sh")));
    EXPECT_EQ(chips[1]->property("refusal").toString(), refusals[0][0].toString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST(AIChatMessageBubble, ALongChatScrollsWithoutParsingAgain)
{
    QVariantList messages;
    for (int i = 0; i < 200; ++i)
        messages << message(
            QStringLiteral("## 第 %1 条\n\n| a | b |\n|---|---|\n| %1 | **x** |\n\n```python\nprint(%1)\n```\n"
                           "- 项目 `code`\n")
                .arg(i),
            i % 2 == 0);
    const QByteArray qml = R"(
ListView {
    required property var messages
    objectName: "list"
    model: messages
    spacing: 6
    delegate: AIChatMessageBubble {
        required property var modelData
        messageId: modelData.id
        content: modelData.content
        isUser: modelData.user
        maxBubbleWidth: 360
    }
}
)";
    const qint64 before = AIMarkdownRenderer::renderCount();
    BubbleWindow window(qml, {{QStringLiteral("messages"), messages}}, {420, 500});
    auto *list = window.item(QStringLiteral("list"));
    ASSERT_TRUE(list);
    const auto scrollThrough = [&](bool down) {
        for (int step = 0; step < 400; ++step) {
            const qreal y = list->property("contentY").toReal();
            const bool atEnd = list->property(down ? "atYEnd" : "atYBeginning").toBool();
            if (atEnd)
                break;
            list->setProperty("contentY", y + (down ? 300 : -300));
            drainEvents();
            BackgroundWork::pool().waitForDone(); // the bubbles just made take their renderings
            drainEvents();
        }
    };
    scrollThrough(true);
    ASSERT_TRUE(list->property("atYEnd").toBool());
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - before, 200); // every message once on the way down
    scrollThrough(false);
    scrollThrough(true);
    EXPECT_EQ(AIMarkdownRenderer::renderCount() - before, 200); // and never again
}

// An answer with a table and code in the island's look and on a light surface,
// drawn by the real scene graph; saved for the docs when CORVANE_SCREENSHOT_DIR is set.
const QByteArray kChatScene = R"(
Row {
    id: scene
    required property var messages
    required property var attachments
    spacing: 0
    Repeater {
        model: [AIMarkdown.AIMarkdownStyle.islandDark, AIMarkdown.AIMarkdownStyle.light]
        delegate: Rectangle {
            id: surface
            required property int modelData
            objectName: modelData === AIMarkdown.AIMarkdownStyle.islandDark ? "darkSurface" : "lightSurface"
            width: 400
            height: chat.implicitHeight + 24
            color: modelData === AIMarkdown.AIMarkdownStyle.islandDark ? "#0c0c10" : "#f2f2f5"
            Column {
                id: chat
                x: 12
                y: 12
                width: 376
                spacing: 8
                Repeater {
                    model: scene.messages
                    delegate: Item {
                        id: row
                        required property var modelData
                        width: chat.width
                        height: bubble.height
                        AIChatMessageBubble {
                            id: bubble
                            objectName: row.modelData.user ? "userBubble" : "answerBubble"
                            anchors.right: row.modelData.user ? parent.right : undefined
                            width: implicitWidth
                            messageId: row.modelData.id
                            content: row.modelData.content
                            attachments: row.modelData.user ? scene.attachments : []
                            isUser: row.modelData.user
                            style: surface.modelData
                            maxBubbleWidth: 360
                        }
                    }
                }
            }
        }
    }
}
)";

TEST(AIChatBubblesOnX, DrawAnAnswerWithATableAndCode)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on a private X server, started by DrawsOnARealScreen";
    QTemporaryDir dir;
    QImage picture(120, 80, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 120, 80);
    gradient.setColorAt(0, QColor(255, 140, 60));
    gradient.setColorAt(1, QColor(60, 90, 220));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const QString picturePath = dir.filePath(QStringLiteral("日落.png"));
    ASSERT_TRUE(picture.save(picturePath));
    ChatAttachment image;
    image.kind = ChatAttachment::Kind::image;
    image.fileName = QStringLiteral("日落.png");
    image.localPath = picturePath;
    ChatAttachment pdf;
    pdf.kind = ChatAttachment::Kind::pdf;
    pdf.fileName = QStringLiteral("季度报告-2026-第三季度-终版.pdf");
    pdf.localPath = dir.filePath(QStringLiteral("missing.pdf"));

    const QString question = QStringLiteral("帮我比较一下这两种 **缓存** 方案，并给个 Swift 示例？");
    const QString answer = QStringLiteral(
        "### 两种方案\n\n"
        "按消息缓存渲染结果，滚动时不再解析；详见 [文档](https://example.com/cache)。\n\n"
        "| 方案 | 命中率 | 内存 |\n|:---|---:|:---:|\n| LRU | 92% | 中 |\n| 全量 | 100% | ~~高~~ 较高 |\n\n"
        "```swift\nstruct Cache<Key: Hashable> {\n    var limit = 512 // 条\n"
        "    func value(for key: Key) -> String? { nil }\n}\n```\n\n"
        "- [x] 每条消息只解析一次\n- [ ] 图片只显示替代文字：![远程图](https://example.com/a.png)\n\n"
        "> 提示：`limit` 取 **512** 足够。");
    const QVariantList messages{message(question, true), message(answer, false)};
    const QVariantList attachments = AIChatOpener::forBubble({image, pdf});

    BubbleWindow window(kChatScene,
                        {{QStringLiteral("messages"), messages}, {QStringLiteral("attachments"), attachments}},
                        {800, 1000});
    QQuickView &view = window.view;
    auto *scene = qobject_cast<QQuickItem *>(window.root.get());
    ASSERT_TRUE(scene);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *dark = window.item(QStringLiteral("darkSurface"));
    ASSERT_TRUE(dark);
    // The thumbnail decodes off the GUI thread.
    ASSERT_TRUE(spinUntil([&] {
        for (QQuickItem *image : all(dark, "QQuickImage"))
            if (image->property("status").toInt() == 1)
                return true;
        return false;
    }));
    drainEvents();
    const QImage shot = view.grabWindow().copy(0, 0, int(scene->implicitWidth()), int(scene->implicitHeight()));
    ASSERT_FALSE(shot.isNull());
    if (const QByteArray out = qgetenv("CORVANE_SCREENSHOT_DIR"); !out.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("ai-chat-bubbles.png")));

    // The code is drawn in the dark palette's colours inside the island's answer.
    QQuickItem *answerBubble = findItem(dark, QStringLiteral("answerBubble"));
    ASSERT_TRUE(answerBubble);
    const QRect area = answerBubble->mapRectToScene(QRectF(0, 0, answerBubble->width(), answerBubble->height()))
                           .toRect()
                           .intersected(shot.rect());
    // Glyph edges blend the text colour into the background: a pixel counts when
    // it lies at least half-way along the line from the background to the colour.
    const QColor background = shot.pixelColor(area.left() + 4, area.bottom() - 4);
    const auto seen = [&](const QColor &wanted) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const double share = double(c.red() - background.red()) / (wanted.red() - background.red());
                if (share < 0.5 || share > 1.05)
                    continue;
                const auto expected = [&](int from, int to) { return from + share * (to - from); };
                if (std::abs(c.green() - expected(background.green(), wanted.green())) < 10 &&
                    std::abs(c.blue() - expected(background.blue(), wanted.blue())) < 10)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(seen(QColor::fromRgbF(0.992f, 0.791f, 0.45f)));  // keyword
    EXPECT_TRUE(seen(QColor::fromRgbF(0.559f, 0.504f, 0.745f))); // number
    EXPECT_TRUE(seen(QColor(100, 210, 255)));                    // link
}

TEST(AIChatMessageBubble, DrawsOnARealScreen)
{
    expectTestsPassOnPrivateX(QStringLiteral("AIChatBubblesOnX.*"), {.windowManager = false});
}

} // namespace
