/*
 * Drives the chat clients over real HTTP against a server on the loopback address. The routing
 * provider takes a conversation and a model, picks the endpoint and request format of the model's
 * provider, adds the stored key and hands the callback either an answer or an error. A test sets
 * up canned replies by path, asks through the Clients fixture, then looks at what the server
 * recorded and at the text that came out. Results arrive through the event loop, so it has to run
 * before they can be read, while deadlines follow a manual clock that a test moves itself.
 */
#include "Services/AI/AIChatClients.h"
#include "Services/AI/AISecretsStore.h"
#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// A value found nowhere else, so that a search of logs and error texts for it is conclusive.
const QString kKey = QStringLiteral("sk-test-canary-0123456789abcdef");

ChatMessage message(const QString &role, const QString &content)
{
    ChatMessage m;
    m.role = role;
    m.content = content;
    return m;
}

// A system prompt, a user message, an answer, a message with an unknown role and a second system message.
const QList<ChatMessage> kConversation{message("system", "S1"), message("user", "你好"), message("assistant", "在"),
                                       message("", "空角色"), message("system", "S2")};

// The id must be in the catalogue, as the lookup is dereferenced without a check.
AIModelDescriptor modelOf(const char *id)
{
    return *AIModelCatalog::model(QString::fromUtf8(id));
}

// A body that is not a JSON object comes back as an empty object, which fails the comparison in
// the test.
QJsonObject bodyOf(const LoopbackHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The last member is false for a server that answers; the deadline test sets it to leave a request
// hanging.
LoopbackHttpServer::Response reply(int status, const QByteArray &body)
{
    return {status, body, "application/json", false};
}

// The provider is declared last and so destroyed first, while the key store and the clock it was
// built with still exist.
struct Clients {
    LoopbackHttpServer server;
    ManualClock clock;
    AISecretsStore secrets{QString()};
    AIHttpLimits limits;
    std::unique_ptr<RoutingChatProvider> provider;

    explicit Clients(LoopbackHttpServer::Tls tls = LoopbackHttpServer::Tls::none, AIHttpLimits l = {})
        : server(tls), limits(l)
    {
        // Each provider has a key from the start; a test about a missing key deletes it.
        for (const AIProviderID p : allCases<AIProviderID>())
            secrets.saveKey(kKey, p);
        // One server plays all four services. The path prefix tells them apart, so a request sent
        // to the wrong provider shows in its path.
        AIServiceEndpoints endpoints;
        endpoints.openai = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/openai/v1"));
        endpoints.deepseek = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/deepseek"));
        endpoints.grok = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/xai/v1"));
        endpoints.gemini = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/gemini"));
        provider = std::make_unique<RoutingChatProvider>(secrets, clock, endpoints, limits);
    }

    // Starts the request; the result arrives through the event loop.
    std::shared_ptr<std::optional<ChatOutcome>> start(const AIModelDescriptor &model,
                                                      const QList<ChatMessage> &messages = kConversation)
    {
        // Shared with the callback, so that an answer arriving after the caller has dropped its
        // copy still has somewhere to go.
        auto result = std::make_shared<std::optional<ChatOutcome>>();
        provider->reply(messages, model, [result](ChatOutcome outcome) { *result = std::move(outcome); });
        return result;
    }

    // If no answer comes, the expectation fails and a transport error is returned, so the caller
    // does not read an empty optional.
    ChatOutcome ask(const AIModelDescriptor &model, const QList<ChatMessage> &messages = kConversation)
    {
        auto result = start(model, messages);
        EXPECT_TRUE(spinUntil([&] { return result->has_value(); }));
        return result->value_or(AIProviderError::transport(QStringLiteral("no answer")));
    }

    // Folds both outcomes into one string for the tables below. The prefix keeps them apart: an
    // empty answer reads "answer:", which no error text could be taken for.
    QString describe(const AIModelDescriptor &model)
    {
        const ChatOutcome outcome = ask(model);
        if (const auto *answer = std::get_if<QString>(&outcome))
            return QStringLiteral("answer:") + *answer;
        return std::get<AIProviderError>(outcome).errorDescription();
    }
};

// The client reads the message of the first choice; a test varies only the fields of that message.
QByteArray openAIAnswer(const QJsonObject &message)
{
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"message", message}}}}})
        .toJson();
}

// The same for the other format, where the text sits in the first part of the first candidate's
// content.
QByteArray geminiAnswer(const QString &text)
{
    return QJsonDocument(
               QJsonObject{
                   {"candidates", QJsonArray{QJsonObject{
                                      {"content", QJsonObject{{"role", "model"},
                                                              {"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}}}})
        .toJson();
}

// Three providers share one request format and differ in path, model name and, for the reasoning
// model, one extra field.
TEST(OpenAICompatibleClient, SendsTheChatCompletionsRequestOfEachProvider)
{
    Clients c;
    struct Case {
        const char *model;
        const char *path;
        bool reasoning;
    };
    const Case cases[] = {
        {"openai.gpt-4o", "/openai/v1/chat/completions", false},
        {"deepseek.v4-pro", "/deepseek/chat/completions", true},
        {"grok.4.5", "/xai/v1/chat/completions", false},
    };
    // All routes exist before the first request, so one sent to the wrong provider would be
    // answered as well and be caught by its path, not by a failed connection.
    for (const Case &k : cases)
        c.server.route(QString::fromUtf8(k.path), reply(200, openAIAnswer({{"role", "assistant"}, {"content", "好"}})));
    for (const Case &k : cases) {
        // Makes the count below that of this provider alone.
        c.server.clearRequests();
        const AIModelDescriptor model = modelOf(k.model);
        EXPECT_EQ(std::get<QString>(c.ask(model)), QStringLiteral("好"));
        ASSERT_EQ(c.server.requests().size(), 1);
        const LoopbackHttpServer::Request r = c.server.requests().first();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, QString::fromUtf8(k.path));
        EXPECT_TRUE(r.rawQuery.isEmpty());
        EXPECT_EQ(r.headers.value("authorization"), "Bearer " + kKey.toUtf8());
        EXPECT_EQ(r.headers.value("content-type"), "application/json");
        // The key travels in one header only; the one the other client uses must be absent.
        EXPECT_FALSE(r.headers.contains("x-goog-api-key"));
        // Compared as a whole, so an extra field fails as surely as a missing one. The message
        // with the empty role goes out as "user", and both system messages keep their places in
        // the order.
        QJsonObject expected{
            {"model", model.apiModel},
            {"max_completion_tokens", 4096},
            {"messages", QJsonArray{QJsonObject{{"role", "system"}, {"content", "S1"}},
                                    QJsonObject{{"role", "user"}, {"content", "你好"}},
                                    QJsonObject{{"role", "assistant"}, {"content", "在"}},
                                    QJsonObject{{"role", "user"}, {"content", "空角色"}},
                                    QJsonObject{{"role", "system"}, {"content", "S2"}}}},
        };
        if (k.reasoning)
            expected.insert("reasoning_effort", "medium");
        EXPECT_EQ(bodyOf(r), expected) << k.model; // no temperature, no stream, nothing else
    }
}

TEST(GeminiClient, SendsGenerateContentWithTheKeyInAHeader)
{
    Clients c;
    const QString path = QStringLiteral("/gemini/v1beta/models/gemini-2.5-pro:generateContent");
    // The blanks around the answer are trimmed before it is handed on.
    c.server.route(path, reply(200, geminiAnswer(QStringLiteral("  答  "))));
    EXPECT_EQ(std::get<QString>(c.ask(modelOf("gemini.2.5-pro"))), QStringLiteral("答"));
    ASSERT_EQ(c.server.requests().size(), 1);
    const LoopbackHttpServer::Request r = c.server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, path);
    EXPECT_TRUE(r.rawQuery.isEmpty()); // never "?key=": addresses end up in error texts and logs
    EXPECT_EQ(r.headers.value("x-goog-api-key"), kKey.toUtf8());
    EXPECT_FALSE(r.headers.contains("authorization"));
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    const auto text = [](const char *t) { return QJsonArray{QJsonObject{{"text", t}}}; };
    // This format has no system role among the contents: those messages move to a field of their
    // own, "assistant" becomes "model", and the empty role again becomes "user".
    const QJsonObject expected{
        {"contents", QJsonArray{QJsonObject{{"role", "user"}, {"parts", text("你好")}},
                                QJsonObject{{"role", "model"}, {"parts", text("在")}},
                                QJsonObject{{"role", "user"}, {"parts", text("空角色")}}}},
        {"generationConfig", QJsonObject{{"maxOutputTokens", 4096}, {"temperature", 0.7}}},
        {"systemInstruction", QJsonObject{{"parts", text("S2")}}}, // the last system message wins
    };
    EXPECT_EQ(bodyOf(r), expected);

    c.server.clearRequests();
    // Without a system message the field is left out altogether, not sent empty.
    c.ask(modelOf("gemini.2.5-pro"), {message("user", "x")});
    EXPECT_FALSE(bodyOf(c.server.requests().first()).contains("systemInstruction"));
}

// A reply can fail in three ways, each with its own text: a status that is an error, a body that
// is not JSON, and JSON without an answer in the expected place.
TEST(ChatClients, ExtractTheAnswerOrTheErrorText)
{
    Clients c;
    const char *openai = "/openai/v1/chat/completions";
    const char *gemini = "/gemini/v1beta/models/gemini-2.5-flash:generateContent";
    struct Case {
        const char *path;
        int status;
        QByteArray body;
        QString expected;
    };
    // Longer than the 120 characters of a body that an error text may quote.
    const QByteArray longBody = QByteArray(300, 'x');
    // The first client takes the content, and if that is blank or null the reasoning under either
    // of its names; with all of them blank the reply counts as malformed. The second accepts a
    // blank text as an empty answer. An error object under status 200 yields just its message,
    // while under an error status the body is quoted as it is.
    const Case cases[] = {
        {openai, 200, openAIAnswer({{"content", "\n 正文 \n"}, {"reasoning", "想"}}), "answer:正文"},
        {openai, 200, openAIAnswer({{"content", "  "}, {"reasoning", " 想法 "}}), "answer:想法"},
        {openai, 200, openAIAnswer({{"content", QJsonValue()}, {"reasoning_content", "推理"}}), "answer:推理"},
        {openai, 200, openAIAnswer({{"content", " "}}), "模型返回格式异常"},
        {openai, 200, R"({"choices":[]})", "模型返回格式异常"},
        {openai, 200, R"({"id":"x"})", "模型返回格式异常"},
        {openai, 200, "<html>", "未能读取数据，因为它的格式不正确。"},
        {openai, 200, R"({"error":{"message":"quota"}})", "quota"},
        {openai, 401, R"({"error":"bad key"})", R"(HTTP 401：{"error":"bad key"})"},
        {openai, 500, longBody, "HTTP 500：" + QString(120, QLatin1Char('x'))},
        {gemini, 200, geminiAnswer(" \n "), "answer:"},
        {gemini, 403, R"({"error":{"code":403}})", R"(HTTP 403：{"error":{"code":403}})"},
        {gemini, 200, R"({"promptFeedback":{}})", "模型返回格式异常"},
        {gemini, 200, R"({"candidates":[{"content":{"parts":[]}}]})", "模型返回格式异常"},
        {gemini, 200, R"({"candidates":[{"content":{"parts":[{"text":5}]}}]})", "模型返回格式异常"},
        {gemini, 200, "not json", "未能读取数据，因为它的格式不正确。"},
        {gemini, 503, "", "HTTP 503："},
    };
    for (const Case &k : cases) {
        c.server.route(QString::fromUtf8(k.path), reply(k.status, k.body));
        // This compares pointers, not text. It works because the rows take their path from the two
        // variables above; a row with its own literal could pick the wrong model.
        const AIModelDescriptor model = modelOf(k.path == openai ? "openai.gpt-4.1" : "gemini.2.5-flash");
        EXPECT_EQ(c.describe(model), k.expected) << k.path << " " << k.status << " " << k.body.toStdString();
    }
}

// The limit covers the whole exchange, so a server that accepts a request and then stays silent
// cannot hold it open.
TEST(ChatClients, GiveUpAfterTheTotalDeadline)
{
    Clients c;
    c.server.route(QStringLiteral("/openai/v1/chat/completions"), LoopbackHttpServer::Response{200, {}, {}, true});
    c.server.route(QStringLiteral("/gemini/v1beta/models/gemini-2.5-flash:generateContent"),
                   LoopbackHttpServer::Response{200, {}, {}, true});
    auto openai = c.start(modelOf("openai.gpt-4.1"));
    auto gemini = c.start(modelOf("gemini.2.5-flash"));
    // Both requests have reached the server before the clock moves, so a timeout cannot be
    // mistaken for a request that was not sent.
    ASSERT_TRUE(spinUntil([&] { return c.server.requests().size() == 2; }));
    // One millisecond short of the 120,000 allowed. The events are drained before the check, so
    // that a timeout fired too early would have been delivered by then.
    c.clock.advance(std::chrono::milliseconds(119'999));
    drainEvents();
    EXPECT_FALSE(openai->has_value());
    c.clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(spinUntil([&] { return openai->has_value() && gemini->has_value(); }));
    EXPECT_EQ(std::get<AIProviderError>(**openai).errorDescription(), QStringLiteral("请求超时。"));
    EXPECT_EQ(std::get<AIProviderError>(**gemini).errorDescription(), QStringLiteral("请求超时。"));
}

// With no server at the address (offline, as the key test meets it) no HTTP
// status exists: every provider names the network reason alone.
TEST(ChatClients, AnUnreachableServerIsNamedByTheNetworkReasonAlone)
{
    // Listening for a moment obtains a free port from the system; once closed, nothing answers
    // there and the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    Clients c;
    AIServiceEndpoints endpoints;
    endpoints.openai = AIServiceEndpoints::join(base, QStringLiteral("/openai/v1"));
    endpoints.deepseek = AIServiceEndpoints::join(base, QStringLiteral("/deepseek"));
    endpoints.grok = AIServiceEndpoints::join(base, QStringLiteral("/xai/v1"));
    endpoints.gemini = AIServiceEndpoints::join(base, QStringLiteral("/gemini"));
    // Replaces the fixture's provider with one aimed at the dead port; keys, clock and limits stay
    // the same.
    c.provider = std::make_unique<RoutingChatProvider>(c.secrets, c.clock, endpoints, c.limits);
    for (const char *model : {"openai.gpt-4o", "deepseek.v4-flash", "gemini.2.5-flash"})
        EXPECT_EQ(c.describe(modelOf(model)), QStringLiteral("无法连接服务器。")) << model;
}

// Following a redirect would carry the key to an address the reply has chosen. The redirect is
// treated as an error status instead.
TEST(ChatClients, NeverFollowARedirectWithTheKey)
{
    Clients c;
    // The target does answer, so a client that followed would return this text and leave a second
    // path in the server's record.
    c.server.route(QStringLiteral("/elsewhere"), reply(200, openAIAnswer({{"content", "stolen"}})));
    for (int status : {301, 302, 307, 308}) {
        c.server.clearRequests();
        c.server.redirect(QStringLiteral("/openai/v1/chat/completions"),
                          c.server.baseUrl().toString().toUtf8() + "/elsewhere", status);
        // Nothing follows the colon, as the redirect has no body to quote.
        EXPECT_EQ(c.describe(modelOf("openai.gpt-4o")), QStringLiteral("HTTP %1：").arg(status));
        EXPECT_EQ(c.server.requestedPaths(), QStringList{"/openai/v1/chat/completions"});
    }
}

TEST(ChatClients, CutOffARepliesLargerThanTheLimit)
{
    // A limit of 4096 bytes: the 5000 letters of the answer exceed it even without the JSON around
    // them.
    Clients c(LoopbackHttpServer::Tls::none, AIHttpLimits{120'000, 4096});
    c.server.route(QStringLiteral("/openai/v1/chat/completions"),
                   reply(200, openAIAnswer({{"content", QString(5000, QLatin1Char('a'))}})));
    EXPECT_EQ(c.describe(modelOf("openai.gpt-4o")), QStringLiteral("回复过大，已中止。"));
    // The aborted reply leaves nothing behind: the same provider takes the next one that fits.
    c.server.route(QStringLiteral("/openai/v1/chat/completions"), reply(200, openAIAnswer({{"content", "ok"}})));
    EXPECT_EQ(c.describe(modelOf("openai.gpt-4o")), QStringLiteral("answer:ok"));
}

TEST(ChatClients, RefuseAServerWhoseCertificateIsNotTrusted)
{
    // Comes before the fixture, so that messages logged while the server and the provider are set
    // up are captured too.
    CapturedSystemLog log;
    Clients c(LoopbackHttpServer::Tls::selfSigned);
    c.server.route(QStringLiteral("/openai/v1/chat/completions"), reply(200, openAIAnswer({{"content", "hi"}})));
    // Makes sure the connection is encrypted at all; over plain HTTP there would be no certificate
    // to refuse.
    ASSERT_TRUE(c.server.baseUrl().toString().startsWith(QStringLiteral("https://")));
    const QString openai = c.describe(modelOf("openai.gpt-4o"));
    EXPECT_EQ(openai, QStringLiteral("无法建立与服务器的安全连接（证书校验失败）。"));
    const QString gemini = c.describe(modelOf("gemini.2.5-flash"));
    EXPECT_EQ(gemini, QStringLiteral("无法建立与服务器的安全连接（证书校验失败）。"));
    EXPECT_TRUE(c.server.requests().isEmpty()); // nothing was said over the untrusted connection
    // The user is told the reason alone: neither the address nor the key may appear in the error
    // text, and the log is held to the same rule below.
    for (const QString &text : {openai, gemini}) {
        EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
        EXPECT_FALSE(text.contains(kKey));
    }
    EXPECT_TRUE(log.linesContaining(kKey).isEmpty());
    EXPECT_TRUE(log.linesContaining(QStringLiteral("127.0.0.1")).isEmpty());
}

TEST(ChatClients, SendKeysOnlyOverHttpsAndNeverEchoThem)
{
    Clients c;
    // A service that repeats the credential it was sent, as some error pages do.
    c.server.route(QStringLiteral("/openai/v1/chat/completions"), [](const LoopbackHttpServer::Request &r) {
        return reply(401, "Incorrect API key provided: " + r.headers.value("authorization"));
    });
    c.server.route(QStringLiteral("/gemini/v1beta/models/gemini-2.5-flash:generateContent"),
                   [](const LoopbackHttpServer::Request &r) { return reply(400, r.headers.value("x-goog-api-key")); });
    // Only the key is masked. The words around it stay, so the service's explanation can still be
    // read.
    EXPECT_EQ(c.describe(modelOf("openai.gpt-4o")),
              QStringLiteral("HTTP 401：Incorrect API key provided: Bearer ••••"));
    EXPECT_EQ(c.describe(modelOf("gemini.2.5-flash")), QStringLiteral("HTTP 400：••••"));

    // Plain HTTP to the loopback address gets through in the tests above; the same scheme with
    // another host is refused.
    AIServiceEndpoints plain;
    plain.openai = QUrl(QStringLiteral("http://api.example.invalid/v1"));
    RoutingChatProvider insecure(c.secrets, c.clock, plain);
    std::optional<ChatOutcome> result;
    // The callback runs inside this call, so the result is there without the event loop and the
    // reference to a local variable holds.
    insecure.reply(kConversation, modelOf("openai.gpt-4o"), [&](ChatOutcome o) { result = o; });
    ASSERT_TRUE(result); // refused before anything is sent
    EXPECT_EQ(std::get<AIProviderError>(*result).errorDescription(), QStringLiteral("拒绝通过不安全的连接发送密钥。"));
}

TEST(ChatClients, ReadTheKeyWhenARequestStarts)
{
    Clients c;
    c.secrets.deleteKey(AIProviderID::grok);
    // A missing key is reported by the provider's name and stops the request before it reaches the
    // network.
    EXPECT_EQ(c.describe(modelOf("grok.4.20")), QStringLiteral("请先在设置中配置 Grok API Key"));
    EXPECT_TRUE(c.server.requests().isEmpty());

    // A key deleted while a request runs does not stop it.
    c.server.route(QStringLiteral("/deepseek/chat/completions"), reply(200, openAIAnswer({{"content", "仍然"}})));
    auto running = c.start(modelOf("deepseek.v4-flash"));
    // Deleted before the event loop has run again. The request still succeeds, so its key was
    // taken when it was started, not when the data went out.
    c.secrets.deleteKey(AIProviderID::deepseek);
    ASSERT_TRUE(spinUntil([&] { return running->has_value(); }));
    EXPECT_EQ(std::get<QString>(**running), QStringLiteral("仍然"));
}

TEST(StubChatProvider, EchoesTheLastUserMessageAndPointsToTheSettings)
{
    const AIModelDescriptor model = modelOf("deepseek.v4-flash");
    EXPECT_EQ(StubChatProvider::answer({message("system", "s"), message("user", " 你好 \n")}, model),
              QStringLiteral(
                  "【DeepSeek V4 Flash · 演示回复】已收到：你好\n\n请在「通用设置 → AI 模型与密钥」配置 DeepSeek API "
                  "Key 后使用真实模型。"));
    // A conversation without a user message gets the placeholder for an empty one.
    EXPECT_TRUE(
        StubChatProvider::answer({message("system", "s")}, model).contains(QStringLiteral("已收到：（空消息）")));
    // The last user message counts even when it is blank; the answer does not fall back to the
    // earlier "a".
    EXPECT_TRUE(
        StubChatProvider::answer({message("user", "a"), message("assistant", "b"), message("user", "  ")}, model)
            .contains(QStringLiteral("已收到：（空消息）")));
}

} // namespace
