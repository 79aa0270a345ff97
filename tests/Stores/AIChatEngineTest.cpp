/*
 * Exercises the chat engine from outside: its sessions, model choice, sending, action cards and
 * connection test, and what these leave in the preferences. The fixture joins an AIChatEngine to
 * temporary preferences, a manual clock and a loopback HTTP server, so that the tests decide what
 * is answered and when time passes. A send goes from sendUserMessage to a server route and comes
 * back through a callback, for which the event loop has to spin. The tests then compare the
 * engine's memory with the sessions decoded from the preferences. A restart builds the engine
 * again over the same stored data, and the last test reaches the engine through AppState instead
 * of the fixture.
 */
#include "Stores/AIChatEngine.h"
#include "Services/AI/AIActionPrompts.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/AppState.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/StoredArray.h"
#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kModelKey = QStringLiteral("tulnar.ai.model");
const QString kSessionsKey = QStringLiteral("tulnar.ai.sessions");
const QString kActiveKey = QStringLiteral("tulnar.ai.activeSession");
// Distinctive enough to be searched for: the failed-send test looks for this text in the log and
// expects the error message to hide it.
const QString kKey = QStringLiteral("sk-engine-canary-0123456789");
const QString kDeepSeekPath = QStringLiteral("/deepseek/chat/completions");

// Builds the smallest reply these tests need, the text at choices[0].message.content. Going
// through QJsonDocument escapes quotes and line breaks, which the action card test relies on
// because its content is itself a fenced JSON block.
QByteArray openAIAnswer(const QString &content)
{
    return QJsonDocument(
               QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", content}}}}}}})
        .toJson();
}

// Owns what the engine points to. The engine is declared last and so destroyed first, while the
// secrets, clock and preferences behind its raw pointers are still alive; keep it below them when
// adding members.
struct Engine {
    TempPreferences preferences;
    ManualClock clock;
    AISecretsStore secrets{QString()};
    LoopbackHttpServer server;
    std::unique_ptr<AIChatEngine> engine;

    Engine() { open(); }

    // Hands the engine pointers to the fixture's own members and turns two providers' endpoints to
    // the loopback server, each under its own path. The routes set in the tests have to start with
    // these paths.
    void open()
    {
        AIChatEngineEnvironment env;
        env.secrets = &secrets;
        env.defaults = preferences.domain.get();
        env.clock = &clock;
        env.endpoints.deepseek = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/deepseek"));
        env.endpoints.openai = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/openai/v1"));
        engine = std::make_unique<AIChatEngine>(std::move(env));
    }
    // As a restart: the engine and the preferences are built again from disk.
    void restart()
    {
        // The engine goes before the preferences are reopened because it was given a raw pointer
        // to the domain. The secrets, clock and server are not rebuilt, so a saved key outlives
        // the restart.
        engine.reset();
        preferences.reopen();
        open();
    }
    // Makes e->x a call on the engine, while e.x is a member of the fixture.
    AIChatEngine *operator->() { return engine.get(); }

    // Decodes what is in the preferences now, without asking the engine, so that a test can tell a
    // saved change from one held in memory.
    QList<AIChatSession> storedSessions()
    {
        return StoredArray::load<AIChatSession>(*preferences, kSessionsKey, TulnLog::ai()).items;
    }
    // Sends and waits for the answer (or the failure).
    std::optional<ChatMessage> send(const QString &text, const std::optional<QString> &file = std::nullopt)
    {
        // The outer optional says whether the callback has run, the inner one whether it brought
        // an answer. A failed send therefore ends the wait too, with an empty inner value.
        std::optional<std::optional<ChatMessage>> result;
        EXPECT_TRUE(engine->sendUserMessage(text, file, std::nullopt, [&](const auto &answer) { result = answer; }));
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
        // A callback that did not run also comes out as no answer here, but the expectation on the
        // wait has by then marked the test as failed.
        return result.value_or(std::nullopt);
    }
};

TEST(AIChatEngine, FirstStartHasOneUntitledSessionAndWritesNothing)
{
    Engine e;
    ASSERT_EQ(e->sessions().size(), 1);
    const AIChatSession session = *e->activeSession();
    EXPECT_EQ(session.title, QStringLiteral("新对话"));
    ASSERT_EQ(session.messages.size(), 1);
    EXPECT_EQ(session.messages.first().role, QStringLiteral("system"));
    EXPECT_EQ(session.messages.first().content, AIActionPrompts::systemPrompt(AIWorkAction::chat));
    EXPECT_EQ(e->selectedModelID(), QStringLiteral("deepseek.v4-flash"));
    EXPECT_EQ(e->connectionLabel(), QStringLiteral("未配置 Key"));
    EXPECT_TRUE(e.preferences->storedKeys().isEmpty());

    // An empty session array and a model ID the engine does not accept lead to the same start as
    // no data: one session and the default model.
    e.preferences->set(kSessionsKey, QByteArray("[]"));
    e.preferences->set(kModelKey, QStringLiteral("deepseekR1"));
    e.restart();
    EXPECT_EQ(e->sessions().size(), 1);
    EXPECT_EQ(e->selectedModelID(), QStringLiteral("deepseek.v4-flash"));
    EXPECT_EQ(e.preferences->storedObject(kModelKey), QStringLiteral("deepseekR1")); // not written back
}

// Follows three sessions through creating, switching and deleting. The list runs third, second,
// first, which decides who takes over when the active one is deleted.
TEST(AIChatEngine, SessionOperationsKeepOneActiveSessionAndSaveAsTheyShould)
{
    Engine e;
    const QUuid first = e->activeSessionID();
    e->createSession();
    const QUuid second = e->activeSessionID();
    e->createSession();
    const QUuid third = e->activeSessionID();
    EXPECT_EQ(e->sessions().first().id, third); // newest first
    EXPECT_EQ(e.storedSessions().size(), 3);

    // With the key gone, its absence after the switch proves that the session list was not written
    // again.
    e.preferences->remove(kSessionsKey);
    e->switchSession(first);
    EXPECT_EQ(e.preferences->storedObject(kActiveKey).toString(), StoredJson::uuidText(first));
    EXPECT_FALSE(e.preferences->contains(kSessionsKey)); // switching writes the active key only
    // An ID that belongs to no session leaves the active one as it is.
    e->switchSession(QUuid::createUuid());
    EXPECT_EQ(e->activeSessionID(), first);

    // Deleting saves the whole list, which brings back the key removed above. After the second and
    // the first are gone, one session is left on disk.
    e->deleteSession(second); // not the active one
    EXPECT_EQ(e->activeSessionID(), first);
    e->deleteSession(first); // the active one: the first remaining takes over
    EXPECT_EQ(e->activeSessionID(), third);
    EXPECT_EQ(e.storedSessions().size(), 1);
    e->deleteSession(third); // the only one is cleared, never removed
    EXPECT_EQ(e->sessions().size(), 1);
    EXPECT_EQ(e->activeSessionID(), third);

    // The bare name without a provider prefix is refused and the selection stays. An accepted ID
    // is selected and written at once.
    e->selectModelID(QStringLiteral("gpt-4o"));
    EXPECT_EQ(e->selectedModelID(), QStringLiteral("deepseek.v4-flash"));
    e->selectModelID(QStringLiteral("grok.4.20"));
    EXPECT_EQ(e.preferences->storedObject(kModelKey), QStringLiteral("grok.4.20"));
}

TEST(AIChatEngine, TheStandByAnswerIsGivenWithoutAKeyAndSaved)
{
    Engine e;
    // Connected before the refused send, so the two signals counted at the end belong to the
    // accepted one: sending on, then off. The blank text announces nothing.
    QSignalSpy sending(e.engine.get(), &AIChatEngine::isSendingChanged);
    EXPECT_FALSE(e->sendUserMessage(QStringLiteral(" \n\t ")));
    EXPECT_EQ(e->messages().size(), 1);

    const std::optional<ChatMessage> answer = e.send(QStringLiteral("你好"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->content,
              QStringLiteral("【DeepSeek V4 Flash · 演示回复】已收到：你好\n\n请在「通用设置 → AI 模型与密钥」配置 "
                             "DeepSeek API Key 后使用真实模型。"));
    EXPECT_EQ(answer->modelName, QStringLiteral("DeepSeek V4 Flash"));
    // The system prompt, the user's text and the answer. The same three are expected on disk, so
    // the stand-by answer is saved like one from a model.
    EXPECT_EQ(e->messages().size(), 3);
    EXPECT_FALSE(e->isSending());
    EXPECT_FALSE(e->lastError());
    EXPECT_EQ(sending.count(), 2);
    // The endpoint leads to the running server, so an empty request list shows that without a key
    // nothing is sent.
    EXPECT_TRUE(e.server.requests().isEmpty());
    EXPECT_EQ(e.storedSessions().first().messages.size(), 3);
}

// The title keeps 18 characters as a reader counts them. The text has 22, the emoji and 21 Chinese
// characters, so the title ends after the emoji and 17 more, at 25 UTF-16 units; cutting by units
// or code points would give another length.
TEST(AIChatEngine, NamesASessionFromTheFirstTextByCharacters)
{
    Engine e;
    e->setWorkAction(AIWorkAction::createTodos);
    const QString text =
        QStringLiteral("👨‍👩‍👧买菜做饭洗衣服拖地擦窗户倒垃圾遛狗喂猫浇花");
    // The leading spaces appear in neither the title nor the message. The message gets the work
    // action's prefix in front, while the title is taken from the text without it.
    e.send(QStringLiteral("  ") + text);
    EXPECT_EQ(e->activeSession()->title, text.left(8 + 17)); // the family emoji is one character of 8 units
    EXPECT_EQ(e->messages().at(1).content, QStringLiteral("请拆成待办：") + text);
    EXPECT_EQ(e->messages().first().content, AIActionPrompts::systemPrompt(AIWorkAction::createTodos));
    // A later text does not rename the session. Clearing the history takes the name away, and the
    // next text sent gives a new one.
    e.send(QStringLiteral("第二条"));
    EXPECT_EQ(e->activeSession()->title, text.left(25));
    e->clearHistory();
    EXPECT_EQ(e->activeSession()->title, QStringLiteral("新对话"));
    e.send(QStringLiteral("短"));
    EXPECT_EQ(e->activeSession()->title, QStringLiteral("短"));

    e->createSession(); // a new session starts with the chat prompt
    EXPECT_EQ(e->messages().first().content, AIActionPrompts::systemPrompt(AIWorkAction::chat));
}

TEST(AIChatEngine, AnAnswerGoesToTheSessionItWasAskedInAndOneSendAtATime)
{
    Engine e;
    e.secrets.saveKey(kKey, AIProviderID::deepseek);
    // Each reply uses up one permit, so the answer cannot arrive before the test releases it. The
    // second send near the end needs a release of its own.
    QSemaphore release;
    e.server.route(kDeepSeekPath, [&](const LoopbackHttpServer::Request &) {
        release.acquire();
        return LoopbackHttpServer::Response{200, openAIAnswer(QStringLiteral("答案")), "application/json", false};
    });
    const QUuid asked = e->activeSessionID();
    std::optional<std::optional<ChatMessage>> result;
    ASSERT_TRUE(e->sendUserMessage(QStringLiteral("问题"), std::nullopt, std::nullopt,
                                   [&](const auto &answer) { result = answer; }));
    // True as soon as sendUserMessage returns, with no turn of the event loop in between. That is
    // what makes the refusal of a second send dependable.
    EXPECT_TRUE(e->isSending());
    EXPECT_EQ(e->connectionLabel(), QStringLiteral("思考中…"));
    // The new session goes to the front and becomes active, which moves the asking session to
    // index 1, where it is looked up after the answer.
    e->createSession();
    const QUuid other = e->activeSessionID();
    EXPECT_FALSE(e->sendUserMessage(QStringLiteral("插队"))); // refused while an answer is awaited
    EXPECT_EQ(e->messages().size(), 1);

    release.release();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    // The answer neither switches back to the asking session nor adds anything to the active one,
    // which still holds just its system prompt.
    EXPECT_EQ(e->activeSessionID(), other);
    EXPECT_EQ(e->messages().size(), 1);
    const AIChatSession &session = e->sessions().at(1);
    ASSERT_EQ(session.id, asked);
    ASSERT_EQ(session.messages.size(), 3);
    EXPECT_EQ(session.messages.last().content, QStringLiteral("答案"));
    EXPECT_EQ(e.server.requests().size(), 1);
    EXPECT_TRUE(e->sendUserMessage(QStringLiteral("现在可以了")));
    release.release();
    // The route's handler refers to the semaphore, which is destroyed before the server. The
    // exchange has to end before the test returns.
    ASSERT_TRUE(spinUntil([&] { return !e->isSending(); }));
}

TEST(AIChatEngine, AFailedSendShowsTheErrorWithoutTheKeyAndSavesNothing)
{
    CapturedSystemLog log;
    // The checks at the end look for text that must be absent. They would mean nothing if the log
    // lines were not captured, so this is required first.
    ASSERT_TRUE(CapturedSystemLog::reachesSystemLog());
    Engine e;
    e.secrets.saveKey(kKey, AIProviderID::deepseek);
    // The server sends the authorization header back in its error body, which puts the key into
    // the very text that lastError() is made from. The key has to come out as dots, with the
    // status and the rest of the body kept.
    e.server.route(kDeepSeekPath, [](const LoopbackHttpServer::Request &r) {
        return LoopbackHttpServer::Response{401, "invalid key " + r.headers.value("authorization"), "text/plain",
                                            false};
    });
    const QString draft = QStringLiteral("my private draft text");
    EXPECT_FALSE(e.send(draft));
    EXPECT_EQ(e->lastError(), QStringLiteral("HTTP 401：invalid key Bearer ••••"));
    EXPECT_FALSE(e->isSending());
    EXPECT_EQ(e->messages().last().content, draft); // kept in memory ...
    EXPECT_TRUE(e.storedSessions().isEmpty());      // ... not saved

    // A request that never ends: the deadline turns it into an error.
    e.server.route(kDeepSeekPath, LoopbackHttpServer::Response{200, {}, {}, true});
    ASSERT_TRUE(e->sendUserMessage(draft));
    // Time moves on once the server holds the second request, so the deadline ends a request under
    // way and not one still to be sent. The manual clock spares the test two real minutes.
    ASSERT_TRUE(spinUntil([&] { return e.server.requests().size() == 2; }));
    e.clock.advance(std::chrono::seconds(120));
    ASSERT_TRUE(spinUntil([&] { return !e->isSending(); }));
    EXPECT_EQ(e->lastError(), QStringLiteral("请求超时。")); // no status came: the reason alone

    const QStringList lines = log.lines();
    // Both sends leave a starting line and a failure line, and just the first failure has a status
    // to log. These counts also show that the lines searched below are there.
    EXPECT_EQ(lines.filter(QStringLiteral("Chat request failed")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Sending chat request")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("error=HTTP 401")).size(), 1);
    // Neither the key, the user's text, the address nor the reply body (which can quote the request).
    for (const QString &forbidden :
         {kKey, draft, QStringLiteral("127.0.0.1"), QStringLiteral("/chat/completions"), QStringLiteral("invalid key")})
        EXPECT_TRUE(lines.filter(forbidden).isEmpty()) << forbidden.toStdString() << "\n"
                                                       << lines.join('\n').toStdString();
}

// Writes the titles from both entry points into one list and ignores priority and date. A card
// applied twice would show up as repeated titles.
struct RecordingTodos final : AITodoSink {
    QStringList titles;
    void addTodo(const QString &title, TodoPriority) override { titles.append(title); }
    void addParsedTodo(const QString &text, const QDateTime &) override { titles.append(text); }
};

TEST(AIChatEngine, AppliesACardFromAnAnswerOnceAndRemembersIt)
{
    Engine e;
    e.secrets.saveKey(kKey, AIProviderID::deepseek);
    // The payload is JSON inside a JSON string, so its quotes are escaped once more than the
    // card's own. The block claims a fixed ID and an applied state, both of which the engine has
    // to replace with its own.
    const QString block = QStringLiteral(
        "拆好了\n```tulnar-action\n{\"id\":\"00000000-0000-0000-0000-000000000001\",\"applied\":true,"
        "\"kind\":\"todos\",\"title\":\"待办清单\",\"summary\":\"共 2 项\","
        "\"payloadJSON\":\"{\\\"items\\\":[{\\\"title\\\":\\\"买菜\\\"},{\\\"title\\\":\\\"做饭\\\"}]}\"}\n```");
    e.server.route(kDeepSeekPath, LoopbackHttpServer::Response{200, openAIAnswer(block), "application/json", false});
    const std::optional<ChatMessage> answer = e.send(QStringLiteral("今晚做饭"));
    ASSERT_TRUE(answer && answer->actionCard);
    // The fenced block is taken out of the text and turned into the card, so the user sees just
    // the sentence before it.
    EXPECT_EQ(answer->content, QStringLiteral("拆好了"));
    // A copy from before the card is applied. The later calls pass it again, still marked as not
    // applied, so refusing them depends on the engine finding its own record by the card's ID.
    const AIActionCard card = *answer->actionCard;
    EXPECT_FALSE(card.applied); // whatever the model wrote
    EXPECT_NE(card.id, QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));

    RecordingTodos todos;
    NotificationCoordinator notices(e.clock);
    EXPECT_EQ(e->applyActionCard(card, todos, notices), QStringLiteral("已写入 2 条待办"));
    EXPECT_TRUE(e->messages().last().actionCard->applied);
    EXPECT_TRUE(e.storedSessions().first().messages.last().actionCard->applied);
    // The view may still hold the card as it was before: the engine's record decides.
    EXPECT_EQ(e->applyActionCard(card, todos, notices), QStringLiteral("此动作已应用"));
    EXPECT_EQ(todos.titles, (QStringList{"买菜", "做饭"}));

    e->createSession(); // the card's session is no longer the active one
    EXPECT_EQ(e->applyActionCard(card, todos, notices), QStringLiteral("此动作已应用"));
    // After this the record can come from nowhere but the saved sessions. Four calls in all have
    // written the two titles once.
    e.restart();
    EXPECT_EQ(e->applyActionCard(card, todos, notices), QStringLiteral("此动作已应用"));
    EXPECT_EQ(todos.titles.size(), 2);
}

TEST(AIChatEngine, AppliesEachKindOfCard)
{
    Engine e;
    RecordingTodos todos;
    NotificationCoordinator notices(e.clock);
    // These cards belong to no message of a session. The engine applies them all the same, so a
    // missing record does not count as already applied.
    const auto make = [](AIActionCardKind kind, const QString &payload) {
        AIActionCard c;
        c.kind = kind;
        c.payloadJSON = payload;
        return c;
    };
    // Counted as 3 characters: two Chinese ones and a thumb with a skin tone, which is one
    // character made of four UTF-16 units. The next card lacks the "text" entry and is refused,
    // while a file insight needs nothing from its payload.
    EXPECT_EQ(e->applyActionCard(make(AIActionCardKind::polishedText, QStringLiteral("{\"text\":\"润色👍🏽\"}")),
                                 todos, notices),
              QStringLiteral("润色结果已生成（共 3 字，可复制上方正文）"));
    EXPECT_EQ(
        e->applyActionCard(make(AIActionCardKind::polishedText, QStringLiteral("{\"txt\":\"x\"}")), todos, notices),
        QStringLiteral("无法应用此动作"));
    EXPECT_EQ(e->applyActionCard(make(AIActionCardKind::fileInsight, QStringLiteral("{}")), todos, notices),
              QStringLiteral("摘要已确认"));
    EXPECT_EQ(e->applyActionCard(make(AIActionCardKind::notificationDraft,
                                      QStringLiteral("{\"headline\":\"该喝水了\",\"body\":\"b\"}")),
                                 todos, notices),
              QStringLiteral("已加入通知预览：该喝水了"));
    ASSERT_EQ(notices.pendingNotices().size(), 1);
    EXPECT_EQ(notices.pendingNotices().first().title, QStringLiteral("该喝水了"));
    EXPECT_EQ(notices.pendingNotices().first().priority, NotificationPriority::normal);
    // A one-time report: it leaves the pill on its own.
    e.clock.advanceSeconds(NoticeLifetime::aiNotice - 1);
    EXPECT_EQ(notices.pendingNotices().size(), 1);
    // One second earlier the notice was still pending; this second completes its lifetime and
    // removes it.
    e.clock.advanceSeconds(1);
    EXPECT_TRUE(notices.pendingNotices().isEmpty());
}

// The order on disk is the empty third session, the second, then the first, with the second one
// active. Damaging index 1 therefore hits the active session and tests the fallback as well.
TEST(AIChatEngine, SessionsSurviveARestartAndOneUnreadableSessionCostsOnlyItself)
{
    Engine e;
    e.send(QStringLiteral("第一个"));
    e->createSession();
    e.send(QStringLiteral("第二个"));
    const QUuid second = e->activeSessionID();
    e->createSession();
    e->switchSession(second);
    const QList<AIChatSession> before = e->sessions();
    e.restart();
    EXPECT_EQ(e->sessions(), before);
    EXPECT_EQ(e->activeSessionID(), second);

    // Damage the middle session on disk.
    QJsonArray stored = QJsonDocument::fromJson(e.preferences->storedObject(kSessionsKey).toByteArray()).array();
    QJsonObject broken = stored[1].toObject();
    // Without this entry the session cannot be decoded. The other two must load in their old
    // order, which is why they are compared with positions 0 and 2 of the earlier list.
    broken.remove(QStringLiteral("updatedAt"));
    stored[1] = broken;
    // The exact bytes are kept because the backup is expected to hold the stored value as it was,
    // not a version written anew.
    const QByteArray damaged = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    e.preferences->set(kSessionsKey, damaged);
    e.restart();
    ASSERT_EQ(e->sessions().size(), 2);
    EXPECT_EQ(e->sessions().at(0).id, before.at(0).id);
    EXPECT_EQ(e->sessions().at(1).id, before.at(2).id);
    EXPECT_EQ(e->activeSessionID(), before.at(0).id); // the active one is gone: the first takes over
    // What could not be read is kept before anything overwrites it.
    EXPECT_TRUE(e.preferences->storedObject(StoredArray::backupKey(kSessionsKey)).toMap().values().contains(damaged));
}

TEST(AIChatEngine, EverySaveStoresTheSessionsAsTheyAreNow)
{
    Engine e;
    RecordingTodos todos;
    NotificationCoordinator notices(e.clock);
    // Compares the whole list, not just the active session, so a change in a session that has
    // since been left must have reached the disk too.
    const auto saved = [&] { return e.storedSessions() == e->sessions(); };
    e.send(QStringLiteral("一"));
    EXPECT_TRUE(saved());
    e->createSession();
    e.send(QStringLiteral("二"));
    e.send(QStringLiteral("三"));
    EXPECT_TRUE(saved());
    e->resetLastExchange();
    EXPECT_TRUE(saved());
    // Changes the system prompt of the first session, then of the second. Neither change is
    // expected on disk until clearHistory() saves the full list, including the session that is no
    // longer active.
    e->setWorkAction(AIWorkAction::polishText); // not saved by itself ...
    e->switchSession(e->sessions().at(1).id);
    e->setWorkAction(AIWorkAction::createTodos);
    e->clearHistory(); // ... but by the next full save
    EXPECT_TRUE(saved());
    AIActionCard card;
    card.kind = AIActionCardKind::fileInsight;
    // The message carries a copy of the same card, so applying it finds a record to mark. One
    // comparison then covers both the replaced messages and that mark.
    ChatMessage withCard = e->messages().first();
    withCard.actionCard = card;
    e->setMessages({withCard});
    e->applyActionCard(card, todos, notices);
    EXPECT_TRUE(saved());
    e->deleteSession(e->activeSessionID());
    EXPECT_TRUE(saved());
}

TEST(AIChatEngine, ConnectionTestPingsTheProvidersFirstModel)
{
    Engine e;
    std::optional<std::variant<QString, AIProviderError>> result;
    e->testConnection(AIProviderID::openai, [&](const auto &r) { result = r; });
    // Without a key the callback has run before testConnection() returns, so nothing is waited for
    // here.
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<AIProviderError>(*result), AIProviderError::missingAPIKey(AIProviderID::openai));

    e.secrets.saveKey(kKey, AIProviderID::openai);
    e.server.route(
        QStringLiteral("/openai/v1/chat/completions"),
        LoopbackHttpServer::Response{200, openAIAnswer(QString(100, QLatin1Char('K'))), "application/json", false});
    // Emptied first, or the wait below would end at once on the error from the first call.
    result.reset();
    e->testConnection(AIProviderID::openai, [&](const auto &r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    // The reply has 100 characters and the result 80, so a long answer is cut before it is
    // reported.
    EXPECT_EQ(std::get<QString>(*result), QString(80, QLatin1Char('K')));
    const QJsonObject body = QJsonDocument::fromJson(e.server.requests().first().body).object();
    // The tested provider decides the model. The one selected in the engine belongs to another
    // provider and takes no part in the test.
    EXPECT_EQ(body.value("model"), QStringLiteral("gpt-4.1"));
    EXPECT_EQ(body.value("messages"),
              (QJsonArray{QJsonObject{{"role", "system"}, {"content", "Reply with exactly: OK"}},
                          QJsonObject{{"role", "user"}, {"content", "ping"}}}));
    EXPECT_TRUE(e.preferences->storedKeys().isEmpty()); // the test changes and writes nothing
}

TEST(AIChatEngine, TheAppStateKeepsTheModelSettingInStepWithTheEngine)
{
    TempPreferences preferences;
    ManualClock clock;
    // The two keys name different models on purpose, which shows which of them is followed at
    // start. A later selection in the engine then has to reach the setting.
    preferences->set(QStringLiteral("tulnar.selectedAIModel"), QStringLiteral("grok.4.5"));
    preferences->set(kModelKey, QStringLiteral("openai.gpt-4o"));
    auto state = makeQuietAppState(*preferences, clock);
    ASSERT_TRUE(state->aiChat() && state->aiSecrets());
    EXPECT_EQ(state->aiChat()->selectedModelID(), QStringLiteral("grok.4.5")); // the setting wins at start
    state->aiChat()->selectModelID(QStringLiteral("gemini.2.5-pro"));
    EXPECT_EQ(state->settings().selectedAIModel(), QStringLiteral("gemini.2.5-pro"));
    // Compares addresses: the engine and the application state share one secrets store, so a key
    // saved through one is seen by the other.
    EXPECT_EQ(&state->aiChat()->secrets(), state->aiSecrets());
}

} // namespace
