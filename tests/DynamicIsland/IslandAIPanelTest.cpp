#include "DynamicIsland/IslandAIChatCardModel.h"
#include "DynamicIsland/IslandAIPanelModel.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Models/ChatAttachment.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/TodoStore.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/QmlPage.h"
#include "support/QuickItems.h"
#include "support/TempPreferences.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kDeepSeekPath = QStringLiteral("/deepseek/chat/completions");

QByteArray openAIAnswer(const QString &content)
{
    return QJsonDocument(
               QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", content}}}}}}})
        .toJson();
}

// Whether a visible item below `item` shows text that contains `part`.
bool showsText(QQuickItem *item, const QString &part)
{
    if (!item || !item->isVisible())
        return false;
    if (item->property("text").toString().contains(part))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, part); });
}

// A question and its answer of `paragraphs` paragraphs that wrap, each with a
// link; a table and code follow paragraph `tableAfter` (none when negative).
QList<ChatMessage> askedForALongAnswer(int paragraphs, int tableAfter = -1)
{
    ChatMessage question;
    question.role = QStringLiteral("user");
    question.content = QStringLiteral("写长一点");
    ChatMessage reply;
    reply.role = QStringLiteral("assistant");
    for (int i = 0; i < paragraphs; ++i) {
        reply.content += QStringLiteral("第 %1 段：一段普通的回答文字，写得稍长一些，好让每一段都折成几行，"
                                        "见 [说明](https://example.com/%1)。\n\n")
                             .arg(i);
        if (i == tableAfter)
            reply.content += QStringLiteral("| 项目 | 数值 |\n|---|---|\n| 甲 | 1 |\n| 乙 | 2 |\n\n"
                                            "```python\ndef add(a, b):\n    return a + b\n```\n\n");
    }
    return {question, reply};
}

// The AI panel in a window over an application state whose AI services are a
// loopback server; the default model is DeepSeek's.
struct PanelFixture {
    TempPreferences prefs;
    ManualClock clock;
    LoopbackHttpServer server;
    std::unique_ptr<AppState> app;
    QQmlEngine engine;
    std::unique_ptr<QmlPage> page;

    // `stored`: the active session's messages after the default ones, there when
    // the panel is made at `size`.
    explicit PanelFixture(const QList<ChatMessage> &stored = {}, QSize size = QSize(920, 440))
    {
        AppStateEnvironment env;
        env.preferences = prefs.domain.get();
        env.clock = &clock;
        env.startMonitors = false;
        env.enableSitTracker = false;
        env.aiEndpoints.deepseek = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/deepseek"));
        app = std::make_unique<AppState>(std::move(env));
        if (!stored.isEmpty())
            app->aiChat()->setMessages(AIChatEngine::defaultMessages(clock.now()) + stored);
        page =
            std::make_unique<QmlPage>(engine, QStringLiteral("DynamicIsland/IslandAIPanel.qml"),
                                      QVariantMap{{QStringLiteral("appState"), QVariant::fromValue(app.get())}}, size);
        EXPECT_TRUE(page->root()) << "the panel loads";
    }
    AIChatEngine &ai() const { return *app->aiChat(); }
    IslandAIPanelModel &model() const
    {
        return *qobject_cast<IslandAIPanelModel *>(page->root()->property("model").value<QObject *>());
    }
    QQuickItem *item(const QString &name) const { return QmlPage::findIn(page->root(), name); }
    void type(const QString &text) const
    {
        page->type(text);
        drainEvents();
    }
    void pressReturn() const
    {
        QTest::keyClick(page->view.get(), Qt::Key_Return);
        drainEvents();
    }
    [[nodiscard]] qsizetype userMessages() const
    {
        const QList<ChatMessage> all = ai().messages();
        return std::count_if(all.begin(), all.end(), [](const ChatMessage &m) { return m.role == "user"; });
    }
};

// The composer keeps the island open while it edits, and Return obeys the send
// button's rule: nothing goes out while a reply is awaited, and the text stays.
TEST(IslandAIPanel, TheComposerReportsEditingAndReturnWaitsForThePendingReply)
{
    PanelFixture f;
    f.app->aiSecrets()->saveKey(QStringLiteral("sk-panel-0123456789abcdef"), AIProviderID::deepseek);
    f.server.route(kDeepSeekPath, LoopbackHttpServer::Response{200, {}, {}, true}); // never answers

    QQuickItem *input = f.item(QStringLiteral("aiComposerInput"));
    ASSERT_NE(input, nullptr);
    f.page->click(input);
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_TRUE(f.app->islandTextEditing()) << "a pointer leaving must not close the island now";

    f.type(QStringLiteral("第一条"));
    f.pressReturn();
    ASSERT_TRUE(spinUntil([&] { return f.server.requests().size() == 1; }));
    EXPECT_TRUE(f.ai().isSending());
    EXPECT_EQ(input->property("text").toString(), QString());

    f.type(QStringLiteral("第二条"));
    EXPECT_FALSE(f.item(QStringLiteral("aiSendButton"))->property("enabled").toBool());
    f.pressReturn();
    EXPECT_EQ(f.userMessages(), 1) << "Return sent while a reply was pending";
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("第二条")) << "the waiting text is kept";
    EXPECT_TRUE(f.item(QStringLiteral("aiThinkingRow"))->isVisible());

    input->setFocus(false);
    EXPECT_FALSE(f.app->islandTextEditing());
    f.page->click(input);
    EXPECT_TRUE(f.app->islandTextEditing());
    f.page.reset(); // the panel goes away with its field focused
    EXPECT_FALSE(f.app->islandTextEditing());
}

// A blank submission only clears the field; without a key the stand-by answer
// comes back and shows in its bubble.
TEST(IslandAIPanel, BlankReturnClearsAndTheStandByAnswerShows)
{
    PanelFixture f;
    f.page->click(f.item(QStringLiteral("aiComposerInput")));
    f.type(QStringLiteral("   "));
    f.pressReturn();
    EXPECT_EQ(f.userMessages(), 0);
    EXPECT_EQ(f.model().draft(), QString());

    f.type(QStringLiteral("你好 <b>x</b>"));
    f.pressReturn();
    ASSERT_TRUE(spinUntil([&] { return f.model().messages().size() == 2; }));
    EXPECT_TRUE(f.server.requests().isEmpty()) << "no key: the stand-by answer, nothing sent";
    EXPECT_TRUE(spinUntil([&] { return showsText(f.page->root(), QStringLiteral("已收到：")); }))
        << "the answer shows in its bubble";
    EXPECT_EQ(f.item(QStringLiteral("aiConnectionLabel"))->property("text").toString(), QStringLiteral("未配置 Key"));
}

// A pasted text of several lines shows on the composer's one line, side by
// side and scrolled to the cursor, and is sent with its line breaks.
TEST(IslandAIPanel, APastedTextOfSeveralLinesShowsOnTheOneLineAndIsSentWhole)
{
    PanelFixture f;
    QQuickItem *input = f.item(QStringLiteral("aiComposerInput"));
    ASSERT_NE(input, nullptr);
    f.page->click(input);
    f.type(QStringLiteral("看看"));
    const qreal oneLine = input->property("contentHeight").toReal();
    ASSERT_GT(oneLine, 0);

    QGuiApplication::clipboard()->setText(QStringLiteral("第一行\n第二行\r\n第三行"));
    QTest::keyClick(f.page->view.get(), Qt::Key_V, Qt::ControlModifier);
    drainEvents();
    EXPECT_EQ(f.model().draft(), QStringLiteral("看看第一行\n第二行\n第三行"));
    const QString shown = input->property("text").toString();
    EXPECT_EQ(input->property("cursorPosition").toInt(), shown.size());
    EXPECT_EQ(input->property("contentHeight").toReal(), oneLine);
    // Where each pasted line starts: one after the other on the line.
    const auto startOf = [&](const QString &line) {
        QRectF at;
        QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, at),
                                  Q_ARG(int, int(shown.indexOf(line))));
        return at;
    };
    const QRectF first = startOf(QStringLiteral("第一行"));
    const QRectF second = startOf(QStringLiteral("第二行"));
    const QRectF third = startOf(QStringLiteral("第三行"));
    EXPECT_GT(second.x(), first.x() + first.height());
    EXPECT_GT(third.x(), second.x() + first.height());
    EXPECT_EQ(third.y(), first.y());

    // Typing goes on where the paste ended.
    f.type(QStringLiteral("吗"));
    EXPECT_EQ(f.model().draft(), QStringLiteral("看看第一行\n第二行\n第三行吗"));
    f.pressReturn();
    ASSERT_TRUE(spinUntil([&] { return f.model().messages().size() == 2; }));
    EXPECT_EQ(f.ai().messages().value(1).content, QStringLiteral("看看第一行\n第二行\n第三行吗"));
    EXPECT_EQ(input->property("text").toString(), QString());
}

// A session is named after the start of its first message, marks included; the
// history and the AI card show that name as plain text, and the stored one is kept.
TEST(IslandAIPanel, HistoryTitlesShowWithoutMarkdownMarks)
{
    PanelFixture f;
    IslandAIChatCardModel card;
    card.setEngine(&f.ai());
    f.page->click(f.item(QStringLiteral("aiComposerInput")));
    f.type(QStringLiteral("**粗体** 和 `代码` 怎么写"));
    f.pressReturn();
    ASSERT_TRUE(spinUntil([&] { return f.model().messages().size() == 2; }));
    EXPECT_EQ(f.ai().activeSession()->title, QStringLiteral("**粗体** 和 `代码` 怎么写"));
    EXPECT_EQ(f.model().sessions().value(0).toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("粗体 和 代码 怎么写"));
    EXPECT_EQ(card.sessionTitle(), QStringLiteral("粗体 和 代码 怎么写"));
}

// Before a file summary leaves, the composer names the shelf file that goes with
// it (the first one on disk that is not a folder), and that file is what is sent.
TEST(IslandAIPanel, TheComposerNamesTheShelfFileBeforeItIsSent)
{
    PanelFixture f;
    QTemporaryDir disk;
    QFile file(disk.filePath(QStringLiteral("周报.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("本周完成了三件事。");
    file.close();
    f.app->staging()->add(file.fileName());
    f.app->staging()->add(disk.filePath(QStringLiteral("gone.txt"))); // newest, but not on disk
    ASSERT_TRUE(spinUntil([&] { return !f.app->staging()->readingDisk(); }));

    f.model().setWorkAction(QStringLiteral("summarizeFile"));
    f.page->click(f.item(QStringLiteral("aiComposerInput")));
    f.type(QStringLiteral("请总结"));
    QQuickItem *notice = f.item(QStringLiteral("aiFileToSend"));
    EXPECT_FALSE(notice->isVisible()) << "no shelf word, no file";
    f.type(QStringLiteral("暂存区第一个文件"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(), QStringLiteral("将发送暂存区文件：周报.md"));

    f.pressReturn();
    ASSERT_TRUE(spinUntil([&] { return f.userMessages() == 1 && !f.model().busy(); }));
    const QString sent = f.ai().messages()[1].content;
    EXPECT_TRUE(sent.contains(QStringLiteral("文件：周报.md"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("本周完成了三件事。")));
    EXPECT_FALSE(notice->isVisible()) << "the field is empty again";
}

// A todos card lists the drafts it will write; applying it writes them, the
// toast reports it and the card then shows it is applied.
TEST(IslandAIPanel, ATodosCardListsItsDraftsAndAppliesOnce)
{
    PanelFixture f;
    f.app->aiSecrets()->saveKey(QStringLiteral("sk-panel-0123456789abcdef"), AIProviderID::deepseek);
    const QString block =
        QStringLiteral("拆好了。\n```tulnar-action\n{\"kind\":\"todos\",\"title\":\"待办清单\",\"summary\":\"共 2 项\","
                       "\"payloadJSON\":\"{\\\"items\\\":[{\\\"title\\\":\\\"买牛奶\\\"},{\\\"title\\\":\\\"写周报\\\","
                       "\\\"priority\\\":\\\"important\\\",\\\"scheduleHint\\\":\\\"明天下午3点\\\"}]}\"}\n```");
    f.server.route(kDeepSeekPath, LoopbackHttpServer::Response{200, openAIAnswer(block), "application/json", false});
    f.model().setWorkAction(QStringLiteral("createTodos"));
    f.model().setDraft(QStringLiteral("周末安排"));
    f.model().send();
    ASSERT_TRUE(spinUntil([&] { return f.model().messages().size() == 2; }));
    drainEvents();

    QQuickItem *drafts = f.item(QStringLiteral("aiCardDrafts"));
    ASSERT_NE(drafts, nullptr);
    EXPECT_TRUE(drafts->isVisible());
    EXPECT_TRUE(QmlPage::textIn(drafts, QStringLiteral("买牛奶")));
    EXPECT_TRUE(QmlPage::textIn(drafts, QStringLiteral("！写周报 · 明天下午3点")));

    const qsizetype before = f.app->todos()->items().size();
    f.page->click(f.item(QStringLiteral("aiCardApply")));
    EXPECT_EQ(f.app->todos()->items().size(), before + 2);
    EXPECT_EQ(f.model().toast(), QStringLiteral("已写入 2 条待办"));
    drainEvents();
    EXPECT_TRUE(f.item(QStringLiteral("aiCardApplied"))->isVisible());
    EXPECT_FALSE(f.item(QStringLiteral("aiCardApply"))->isVisible());
}

// An answer with a table renders off the GUI thread and grows its bubble a
// moment after the list scrolled to it: the list stays at its end, the newest
// answer shown to its last line.
TEST(IslandAIPanel, TheListStaysAtItsEndWhileTheNewestAnswerRenders)
{
    PanelFixture f;
    f.app->aiSecrets()->saveKey(QStringLiteral("sk-panel-0123456789abcdef"), AIProviderID::deepseek);
    QString answer = QStringLiteral("结果：\n\n| 项目 | 数值 |\n|---|---|\n");
    for (int row = 1; row <= 30; ++row)
        answer += QStringLiteral("| 第 %1 行 | %2 |\n").arg(row).arg(row * 7);
    answer += QStringLiteral("\n最后一行。");
    f.server.route(kDeepSeekPath, LoopbackHttpServer::Response{200, openAIAnswer(answer), "application/json", false});
    f.model().setDraft(QStringLiteral("列个表"));
    f.model().send();
    ASSERT_TRUE(spinUntil([&] { return f.model().messages().size() == 2; }));
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        return list->property("contentHeight").toReal() > 2 * list->height();
    })) << "the table did not render";
    drainEvents();
    EXPECT_TRUE(list->property("atYEnd").toBool())
        << "contentY " << list->property("contentY").toReal() << " of " << list->property("contentHeight").toReal();
}

// The island opens around the panel: its list is made a few pixels high and
// takes its size step by step, while a stored answer with a table renders on
// the pool. The chat opens at its newest message's last line; the reader's
// wheel lets go of the end, and the list then stays where it was put.
TEST(IslandAIPanel, AStoredChatOpensAtItsNewestMessageUntilTheReaderScrolls)
{
    ChatMessage question;
    question.role = QStringLiteral("user");
    question.content = QStringLiteral("列个表");
    ChatMessage reply;
    reply.role = QStringLiteral("assistant");
    reply.content = QStringLiteral("结果：\n\n| 项目 | 数值 |\n|---|---|\n");
    for (int row = 1; row <= 30; ++row)
        reply.content += QStringLiteral("| 第 %1 行 | %2 |\n").arg(row).arg(row * 7);
    PanelFixture f({question, reply}, QSize(920, 120));
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    ASSERT_NE(list, nullptr);
    const auto atEnd = [list] { return list->property("atYEnd").toBool(); };
    for (int height = 160; height <= 440; height += 40) {
        f.page->view->resize(920, height);
        drainEvents();
    }
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        return list->property("contentHeight").toReal() > 2 * list->height();
    })) << "the table did not render";
    drainEvents();
    EXPECT_TRUE(atEnd()) << "contentY " << list->property("contentY").toReal() << " of "
                         << list->property("contentHeight").toReal();

    const QPointF inside = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    QWheelEvent up(inside, f.page->view->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.page->view.get(), &up);
    ASSERT_TRUE(spinUntil([&] { return !list->property("moving").toBool(); }));
    ASSERT_FALSE(atEnd()) << "the wheel scrolled the list up";
    const qreal readerY = list->property("contentY").toReal();
    f.page->view->resize(920, 400);
    drainEvents();
    EXPECT_NEAR(list->property("contentY").toReal(), readerY, 1) << "the list stays where the reader put it";
}

// A stored session whose last message is a long answer, chosen in the history
// after another session read at its top: it shows at its end, the answer's last
// line, once laid out. The answer is laid out only once chosen (the list grows
// after it scrolled), then chosen again; the other session has fewer messages,
// or as many.
TEST(IslandAIPanel, AChosenSessionWithALongLastAnswerShowsItsEnd)
{
    PanelFixture f;
    f.page.reset();
    const auto stored = [&](const QList<ChatMessage> &messages) {
        f.ai().createSession();
        f.ai().setMessages(AIChatEngine::defaultMessages(f.clock.now()) + messages);
        return f.ai().activeSessionIDText();
    };
    const QString longAfterFewer = stored(askedForALongAnswer(300, 150));
    const QString longAfterAsMany = stored(askedForALongAnswer(300, 150));
    const QString asMany = stored(askedForALongAnswer(1));
    const QString fewer = stored({});
    f.page = std::make_unique<QmlPage>(f.engine, QStringLiteral("DynamicIsland/IslandAIPanel.qml"),
                                       QVariantMap{{QStringLiteral("appState"), QVariant::fromValue(f.app.get())}},
                                       QSize(920, 440));
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    ASSERT_NE(list, nullptr);
    // Laid out: nothing left to render and the list's height the same over two turns.
    const auto laidOut = [&] {
        qreal last = -1;
        return spinUntil(
            [&] {
                BackgroundWork::pool().waitForDone();
                drainEvents();
                return std::exchange(last, list->property("contentHeight").toReal()) ==
                       list->property("contentHeight").toReal();
            },
            15000);
    };
    const auto describe = [&] {
        return QStringLiteral("contentY %1, originY %2, contentHeight %3, height %4")
            .arg(list->property("contentY").toReal())
            .arg(list->property("originY").toReal())
            .arg(list->property("contentHeight").toReal())
            .arg(list->height())
            .toStdString();
    };
    for (const auto &[other, longOne] : {std::pair{fewer, longAfterFewer}, std::pair{asMany, longAfterAsMany}}) {
        SCOPED_TRACE(other == fewer ? "after fewer messages" : "after as many messages");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "laid out when chosen" : "chosen again");
            f.model().switchSession(other);
            ASSERT_TRUE(laidOut());
            list->setProperty("contentY", list->property("originY").toReal());
            drainEvents();
            f.model().switchSession(longOne);
            ASSERT_EQ(f.ai().activeSessionIDText(), longOne);
            ASSERT_TRUE(laidOut());
            ASSERT_GT(list->property("contentHeight").toReal(), 20 * list->height()) << "the answer did not render";
            EXPECT_TRUE(list->property("atYEnd").toBool()) << describe();
        }
    }
}

// A long stored answer, with a table and code among its paragraphs, in the
// panel after the pool's threads have ended (taking what they laid out with
// them). Wherever the list is scrolled to, the part of the answer on screen is
// made, every block laid out at the height its place was measured with, and
// drawn; the blocks far from it are not made.
TEST(IslandAIPanel, ALongAnswerShowsWhereverItIsScrolledAndMakesOnlyThatPart)
{
    PanelFixture f(askedForALongAnswer(600, 300));
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    ASSERT_NE(list, nullptr);
    const auto contentHeight = [list] { return list->property("contentHeight").toReal(); };
    ASSERT_TRUE(spinUntil(
        [&] {
            BackgroundWork::pool().waitForDone();
            return contentHeight() > 50 * list->height();
        },
        15000))
        << "the answer did not render";
    BackgroundWork::pool().waitForDone(); // its threads end
    drainEvents();
    EXPECT_TRUE(list->property("atYEnd").toBool());

    for (const qreal at : {1.0, 0.0, 0.5, 0.503, 0.37, 0.12, 0.83, 0.999}) {
        SCOPED_TRACE(at);
        const qreal originY = list->property("originY").toReal();
        list->setProperty("contentY", originY + at * (contentHeight() - list->height()));
        drainEvents();
        QList<QQuickItem *> made = findItems(list, QStringLiteral("markdownBlock"));
        // Code and tables are painted on the pool, and new threads start for them.
        ASSERT_TRUE(spinUntil([&] {
            BackgroundWork::pool().waitForDone();
            made = findItems(list, QStringLiteral("markdownBlock"));
            return std::all_of(made.begin(), made.end(),
                               [](QQuickItem *b) { return b->property("laidOutHeight").toReal() >= 0; });
        }));
        drainEvents();
        made = findItems(list, QStringLiteral("markdownBlock"));
        ASSERT_FALSE(made.isEmpty());
        EXPECT_LT(made.size(), 60) << "blocks far from the part on screen were made";
        // Each block where its measured place says, laid out at that height.
        for (QQuickItem *block : made)
            EXPECT_NEAR(block->property("laidOutHeight").toReal(), block->height(), 0.5)
                << "block " << block->property("blockIndex").toInt() << " of kind " << block->property("kind").toInt();
        // Every line of the list's part on screen that lies in the answer's text
        // lies in a block made.
        QQuickItem *body = made.first()->parentItem();
        const QRectF bodyInList = body->mapRectToItem(list, QRectF(0, 0, body->width(), body->height()));
        for (qreal y = std::max<qreal>(0, bodyInList.top()); y < std::min(list->height(), bodyInList.bottom());
             y += 3) {
            const bool covered = std::any_of(made.begin(), made.end(), [&](QQuickItem *block) {
                const QRectF r = block->mapRectToItem(list, QRectF(0, 0, block->width(), block->height()));
                return r.top() <= y && y < r.bottom();
            });
            ASSERT_TRUE(covered) << "nothing made at " << y << " of the list";
        }
        EXPECT_GT(lightPixelsOver(list), 800) << "the text is not drawn";
    }
}

// The message list's scroll bar dragged from the top of a stored chat through
// its long answer and back: its handle is large enough to take, the list
// follows it the whole way, past the question that leaves the screen, and the
// handle stays under the pointer.
TEST(IslandAIPanel, TheScrollBarDraggedThroughALongAnswerMovesTheListWithIt)
{
    PanelFixture f(askedForALongAnswer(200));
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    QQuickItem *bar = f.item(QStringLiteral("aiMessageScrollBar"));
    ASSERT_TRUE(list && bar);
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        return list->property("contentHeight").toReal() > 20 * list->height();
    })) << "the answer did not render";
    list->setProperty("contentY", list->property("originY").toReal());
    drainEvents();
    ASSERT_NEAR(bar->property("position").toReal(), 0, 0.001);

    QQuickItem *grip = bar->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_GE(grip->height(), 24) << "the handle is too small to take";
    const qreal handle = grip->height();
    const QPointF top = bar->mapToScene(QPointF(bar->width() / 2, handle / 2));
    const qreal travel = bar->height() - handle;
    QTest::mousePress(f.page->view.get(), Qt::LeftButton, {}, top.toPoint());
    drainEvents();
    ASSERT_TRUE(bar->property("pressed").toBool()) << "the press missed the handle";
    qreal lastY = list->property("contentY").toReal();
    const auto moveTo = [&](int y, bool down) {
        QTest::mouseMove(f.page->view.get(), (top + QPointF(0, y)).toPoint());
        drainEvents();
        const qreal contentY = list->property("contentY").toReal();
        const qreal under = (top.y() + y - bar->mapToScene(QPointF()).y()) / bar->height();
        ASSERT_TRUE(bar->property("pressed").toBool()) << "the handle let go at " << y;
        ASSERT_TRUE(down ? contentY >= lastY - 0.5 : contentY <= lastY + 0.5)
            << "the list went the other way at " << y << ": " << lastY << " to " << contentY;
        const qreal position = bar->property("visualPosition").toReal();
        ASSERT_TRUE(position <= under + 0.01 && under <= position + bar->property("visualSize").toReal() + 0.01)
            << "the handle left the pointer at " << y << ": it stands at " << position;
        lastY = contentY;
    };
    const int bottom = int(std::ceil(travel)) + 2;
    for (int y = 4; y < bottom + 4; y += 4)
        moveTo(std::min(y, bottom), true);
    EXPECT_TRUE(list->property("atYEnd").toBool()) << "the drag did not reach the end";
    for (int y = bottom - 4; y > -4; y -= 4)
        moveTo(std::max(y, 0), false);
    QTest::mouseRelease(f.page->view.get(), Qt::LeftButton, {}, top.toPoint());
    drainEvents();
    EXPECT_TRUE(list->property("atYBeginning").toBool()) << "the drag back did not reach the question";
}

// With a mouse that has no sideways wheel: Shift and the wheel over a table or
// code wider than the bubble scroll that block sideways and leave the list
// where it is; the plain wheel scrolls the list. The block's scroll cue can be
// dragged, and the list does not take the drag.
TEST(IslandAIPanel, ShiftAndTheWheelOrTheCueScrollAWideBlockSideways)
{
    ChatMessage question;
    question.role = QStringLiteral("user");
    question.content = QStringLiteral("十个城市的天气，再给段代码");
    ChatMessage reply;
    reply.role = QStringLiteral("assistant");
    for (int i = 0; i < 12; ++i)
        reply.content += QStringLiteral("第 %1 段，先说几句。\n\n").arg(i);
    reply.content += QStringLiteral("|");
    for (int column = 0; column < 16; ++column)
        reply.content += QStringLiteral(" 城市%1 |").arg(column);
    reply.content += QStringLiteral("\n|") + QStringLiteral("---|").repeated(16) + QStringLiteral("\n|");
    for (int column = 0; column < 16; ++column)
        reply.content += QStringLiteral(" %1 度 |").arg(column + 10);
    reply.content += QStringLiteral("\n\n```js\nconst total = items.filter(item => item.enabled).map(item => "
                                    "item.price * item.count).reduce((a, b) => a + b, 0);\n```\n");
    PanelFixture f({question, reply});
    QQuickItem *list = f.item(QStringLiteral("aiMessageList"));
    ASSERT_NE(list, nullptr);
    QQuickItem *table = nullptr;
    QQuickItem *code = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        BackgroundWork::pool().waitForDone();
        table = findItem(list, QStringLiteral("tablePicture"));
        code = findItem(list, QStringLiteral("codePicture"));
        return table && code && table->property("ready").toBool() && code->property("ready").toBool();
    })) << "the table and the code were not painted";
    drainEvents();
    const auto scrollerOf = [](QQuickItem *item) {
        while (item && !item->inherits("QQuickFlickable"))
            item = item->parentItem();
        return item;
    };
    const auto wheel = [&](QQuickItem *over, Qt::KeyboardModifiers modifiers, int delta) {
        const QPointF at = over->mapToScene(QPointF(std::min<qreal>(over->width(), 200) / 2, over->height() / 2));
        QWheelEvent event(at, f.page->view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.page->view.get(), &event);
        spinUntil([&] { return !list->property("moving").toBool(); });
        drainEvents();
    };
    for (QQuickItem *block : {table, code}) {
        SCOPED_TRACE(block->objectName().toStdString());
        QQuickItem *scroller = scrollerOf(block->parentItem());
        ASSERT_NE(scroller, nullptr);
        ASSERT_TRUE(scroller->property("interactive").toBool()) << "not wider than the bubble";
        const qreal listY = list->property("contentY").toReal();
        wheel(block, Qt::ShiftModifier, -120);
        EXPECT_GT(scroller->property("contentX").toReal(), 10) << "Shift and the wheel did not scroll it sideways";
        EXPECT_NEAR(list->property("contentY").toReal(), listY, 0.5) << "the list moved";
        const qreal sideways = scroller->property("contentX").toReal();
        wheel(block, Qt::ShiftModifier, 120);
        EXPECT_LT(scroller->property("contentX").toReal(), sideways);
    }
    // Over the code block's language label, above the code, too.
    QQuickItem *codeScroller = scrollerOf(code->parentItem());
    codeScroller->setProperty("contentX", 0);
    const QPointF overLabel = codeScroller->mapToScene(QPointF(100, -8));
    QWheelEvent overTheLabel(overLabel, f.page->view->mapToGlobal(overLabel), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::ShiftModifier, Qt::NoScrollPhase, false);
    const qreal beforeLabel = list->property("contentY").toReal();
    QCoreApplication::sendEvent(f.page->view.get(), &overTheLabel);
    drainEvents();
    EXPECT_GT(codeScroller->property("contentX").toReal(), 10) << "Shift and the wheel over the label";
    EXPECT_NEAR(list->property("contentY").toReal(), beforeLabel, 0.5) << "the list moved";

    // The plain wheel scrolls the list, whatever lies under the pointer.
    QQuickItem *tableScroller = scrollerOf(table->parentItem());
    const qreal listY = list->property("contentY").toReal();
    const qreal tableX = tableScroller->property("contentX").toReal();
    wheel(table, Qt::NoModifier, 120);
    EXPECT_LT(list->property("contentY").toReal(), listY - 10);
    EXPECT_EQ(tableScroller->property("contentX").toReal(), tableX);

    // The table's cue, dragged to the right, brings the last columns into view.
    list->setProperty("contentY", listY);
    drainEvents();
    QQuickItem *grip = nullptr;
    for (QQuickItem *item : findItems(tableScroller->parentItem(), QStringLiteral("scrollCueGrip")))
        grip = item;
    ASSERT_NE(grip, nullptr) << "the cue cannot be taken";
    const QPointF from = grip->mapToScene(QPointF(12, grip->height() / 2));
    QTest::mousePress(f.page->view.get(), Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(f.page->view.get(), (from + QPointF(step * 40, step % 2 ? 3 : -3)).toPoint());
    QTest::mouseRelease(f.page->view.get(), Qt::LeftButton, {}, (from + QPointF(400, 0)).toPoint());
    drainEvents();
    const qreal last = tableScroller->property("contentWidth").toReal() - tableScroller->width();
    EXPECT_NEAR(tableScroller->property("contentX").toReal(), last, 1) << "the drag did not scroll the table";
    EXPECT_NEAR(list->property("contentY").toReal(), listY, 0.5) << "the list took the drag";
}

// The model menu makes its entries when it shows: every model of the catalog,
// a pick selects it and closes the menu.
TEST(IslandAIPanel, TheModelMenuListsTheModelsWhenItShows)
{
    PanelFixture f;
    const auto entries = [&] {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->isVisible() && item->objectName().startsWith(QLatin1String("aiModel_")))
                found.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(f.page->view->contentItem());
        return found;
    };
    QQuickItem *button = f.item(QStringLiteral("aiModelMenuButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(entries().isEmpty()) << "entries made before the menu shows";
    f.page->click(button);
    // The entries are there as the menu opens, and in their places once it is laid
    // out for its first frame: clicked before, the last one lies below the window.
    QQuickItem *other = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        const QList<QQuickItem *> shown = entries();
        if (shown.size() < 2 || QQuickTest::qIsPolishScheduled(f.page->view.get()))
            return false;
        other = shown.last();
        const QRectF place = other->mapRectToScene(QRectF(0, 0, other->width(), other->height()));
        return QRectF(QPointF(0, 0), f.page->view->size()).contains(place);
    })) << "the menu shows no models";
    const QString id = other->objectName().mid(QStringLiteral("aiModel_").size());
    ASSERT_NE(id, f.ai().selectedModelID());
    f.page->click(other);
    EXPECT_TRUE(spinUntil([&] { return f.ai().selectedModelID() == id; }));
    EXPECT_TRUE(spinUntil([&] { return entries().isEmpty(); })) << "the menu stays open after a pick";
}

// Choosing a session low in a long history keeps the list where the reader
// scrolled it: the chosen row stays in sight, highlighted.
TEST(IslandAIPanel, AChosenSessionLowInTheHistoryStaysInSight)
{
    PanelFixture f;
    for (int i = 0; i < 30; ++i)
        f.ai().createSession();
    drainEvents();
    QQuickItem *list = f.item(QStringLiteral("aiSessionList"));
    ASSERT_NE(list, nullptr);
    const int last = int(f.model().sessions().size()) - 1;
    const QString lastID = f.model().sessions().value(last).toMap().value(QStringLiteral("id")).toString();
    ASSERT_TRUE(spinUntil([&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        drainEvents();
        return f.item(QStringLiteral("aiSessionRow_%1").arg(last)) != nullptr;
    }));
    const qreal scrolled = list->property("contentY").toReal();
    ASSERT_GT(scrolled, list->height()) << "the history is longer than its column";
    f.page->click(f.item(QStringLiteral("aiSessionRow_%1").arg(last)));
    ASSERT_TRUE(spinUntil([&] { return f.ai().activeSessionIDText() == lastID; }));
    drainEvents();
    QQuickItem *row = f.item(QStringLiteral("aiSessionRow_%1").arg(last));
    ASSERT_NE(row, nullptr) << "the list went back to its top (contentY " << list->property("contentY").toReal() << ")";
    const QRectF place = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    EXPECT_GE(place.top(), -0.5);
    EXPECT_LE(place.bottom(), list->height() + 0.5);
    EXPECT_NEAR(list->property("contentY").toReal(), scrolled, 0.5) << "the list did not stay where it was";
    EXPECT_TRUE(row->property("modelData").toMap().value(QStringLiteral("active")).toBool());
}

// A toast that reports a failure (an attachment that cannot be opened) is drawn
// in the error colour; a result (a card applied) in green.
TEST(IslandAIPanel, AnAttachmentsFailureToastIsDrawnInTheErrorColour)
{
    QTemporaryDir dir;
    ChatAttachment missing;
    missing.fileName = QStringLiteral("已删除.pdf");
    missing.kind = ChatAttachment::Kind::pdf;
    missing.localPath = dir.filePath(QStringLiteral("已删除.pdf"));
    ChatMessage question;
    question.role = QStringLiteral("user");
    question.content = QStringLiteral("看看这个文件");
    question.attachments = {missing};
    PanelFixture f({question});
    QQuickItem *chip = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (item->property("attachment").isValid() && item->isVisible())
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        chip = find(f.page->root());
        return chip != nullptr && chip->width() > 0;
    }));
    f.page->click(chip);
    ASSERT_TRUE(spinUntil([&] { return !f.model().toast().isEmpty(); }));
    EXPECT_TRUE(f.model().toast().contains(QStringLiteral("已删除.pdf"))) << f.model().toast().toStdString();
    QQuickItem *toast = f.item(QStringLiteral("aiToastChip"));
    ASSERT_NE(toast, nullptr);
    const auto colour = [&] { return toast->property("color").value<QColor>(); };
    EXPECT_GT(colour().redF(), 2 * colour().greenF()) << colour().name(QColor::HexArgb).toStdString();

    f.model().showToast(QStringLiteral("已写入 1 条待办"));
    drainEvents();
    EXPECT_GT(colour().greenF(), 2 * colour().redF()) << colour().name(QColor::HexArgb).toStdString();
}

// A toast's timer clears only its own toast: a later toast keeps its full time.
TEST(IslandAIPanelModel, AnEarlierToastsTimerLeavesALaterToast)
{
    IslandAIPanelModel model;
    model.showToast(QStringLiteral("第一条"));
    const quint64 first = model.toastGeneration();
    model.showToast(QStringLiteral("第二条"));
    model.expireToast(first);
    EXPECT_EQ(model.toast(), QStringLiteral("第二条"));
    model.expireToast(model.toastGeneration());
    EXPECT_EQ(model.toast(), QString());
}

TEST(IslandAIPanelModel, SessionTimesReadAsRelativeDates)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    const struct {
        qint64 secondsAgo;
        const char *text;
    } cases[] = {
        {0, "刚刚"},           {59, "刚刚"},
        {60, "1 分钟前"},      {3599, "59 分钟前"},
        {3600, "1 小时前"},    {86399, "23 小时前"},
        {86400, "昨天"},       {3 * 86400, "3 天前"},
        {8 * 86400, "3月2日"}, {400 * 86400, "2025年2月3日"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IslandAIPanelModel::relativeDate(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text))
            << c.secondsAgo;
}

// The AI card reads the engine: only the selected provider's key counts, the
// last three messages that are not system ones show, and the session count.
TEST(IslandAIChatCardModel, FollowsTheEngine)
{
    TempPreferences prefs;
    ManualClock clock;
    AISecretsStore secrets{QString()};
    AIChatEngineEnvironment env;
    env.secrets = &secrets;
    env.defaults = prefs.domain.get();
    env.clock = &clock;
    AIChatEngine engine(std::move(env));
    IslandAIChatCardModel card;
    card.setEngine(&engine);

    EXPECT_FALSE(card.hasKey());
    secrets.saveKey(QStringLiteral("sk-other-0123456789abcdef"), AIProviderID::openai);
    EXPECT_FALSE(card.hasKey()) << "another provider's key does not count";
    secrets.saveKey(QStringLiteral("sk-deep-0123456789abcdef"), engine.selectedModel().provider);
    EXPECT_TRUE(card.hasKey());
    EXPECT_EQ(card.sessionTitle(), QStringLiteral("新对话"));
    EXPECT_TRUE(card.recentMessages().isEmpty()) << "the system prompt alone shows the hints";

    QList<ChatMessage> messages = engine.messages();
    for (int i = 1; i <= 5; ++i) {
        ChatMessage m;
        m.role = i % 2 ? QStringLiteral("user") : QStringLiteral("assistant");
        m.content = QStringLiteral("消息%1").arg(i);
        messages.append(m);
    }
    engine.setMessages(messages);
    const QVariantList recent = card.recentMessages();
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[0].toMap().value("snippet"), QStringLiteral("消息3"));
    EXPECT_EQ(recent[0].toMap().value("label"), QStringLiteral("你"));
    EXPECT_EQ(recent[2].toMap().value("snippet"), QStringLiteral("消息5"));

    EXPECT_EQ(card.sessionCount(), 1);
    engine.createSession();
    EXPECT_EQ(card.sessionCount(), 2);
    engine.setWorkAction(AIWorkAction::polishText);
    EXPECT_EQ(card.actionTitle(), QStringLiteral("润色"));
    EXPECT_EQ(card.actionHint(), QStringLiteral("粘贴需要润色的文字"));
}

} // namespace
