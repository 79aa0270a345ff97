#include "Services/AI/AIActionApplier.h"
#include "Services/AI/AIActionParser.h"
#include "Services/AI/AIActionPayloads.h"
#include "Services/AI/AIActionPrompts.h"
#include "Services/AI/AIWorkAction.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Stands in for the text when a reply holds nothing but a block, so that the display is not left
// empty.
const QString kDone = QStringLiteral("已生成结构化结果，可在下方卡片中应用。");

// The label and both fences are needed: with another label, another letter case or no closing
// fence the parser finds no card.
QString block(const QString &json)
{
    return QStringLiteral("```tulnar-action\n") + json + QStringLiteral("\n```");
}

// The payload goes in as a JSON string, so its own quotes are escaped once more in the result.
// Extra members are given as raw JSON text without braces.
QString cardJson(const QString &kind, const QString &payload, const QString &extra = {})
{
    QJsonObject o{{QStringLiteral("kind"), kind},
                  {QStringLiteral("title"), QStringLiteral("T")},
                  {QStringLiteral("summary"), QStringLiteral("S")},
                  {QStringLiteral("payloadJSON"), payload}};
    QString json = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // Position 1 is just behind the opening brace of the compact form: {"kind":… becomes
    // {"id":…,"applied":true,"kind":…. The comma added here is valid because other members follow.
    if (!extra.isEmpty())
        json.insert(1, extra + QLatin1Char(','));
    return json;
}

// A reply is either split or handed back exactly as it came. Whenever no card can be made, the
// block stays in the displayed text, so nothing the model wrote is lost.
TEST(AIActionParser, SplitsTheFirstBlockOffTheReply)
{
    const QString card = cardJson(QStringLiteral("todos"), QStringLiteral("{\"items\":[]}"));
    struct Case {
        QString reply;
        QString display;
        bool hasCard;
    };
    // The blanks at both ends would reveal a trim on the path without a card.
    const QString plain = QStringLiteral("  just text \n");
    // Where a block is taken out, the text before and after it is trimmed and joined by an empty
    // line: "a", block, "b" gives "a\n\nb". A second block stays behind as plain text.
    const Case cases[] = {
        {plain, plain, false},                                                     // returned untouched
        {block(card), kDone, true},                                                // only a block
        {QStringLiteral(" before \n") + block(card) + QStringLiteral("\n after "), // text around it
         QStringLiteral("before\n\nafter"), true},
        {QStringLiteral("x ```tulnar-action {\"kind\":\"todos\"}"),
         QStringLiteral("x ```tulnar-action {\"kind\":\"todos\"}"), false},     // no closing fence
        {QStringLiteral("a") + block(card) + QStringLiteral("b") + block(card), // two blocks: the first
         QStringLiteral("a\n\nb") + block(card), true},
        {block(cardJson(QStringLiteral("other"), QStringLiteral("{}"))), // unknown kind
         block(cardJson(QStringLiteral("other"), QStringLiteral("{}"))), false},
        {QStringLiteral("```json\n") + card + QStringLiteral("\n```"), // another label
         QStringLiteral("```json\n") + card + QStringLiteral("\n```"), false},
        {QStringLiteral("```TULNAR-ACTION\n") + card + QStringLiteral("\n```"), // other letter case
         QStringLiteral("```TULNAR-ACTION\n") + card + QStringLiteral("\n```"), false},
        {block(QStringLiteral("{\"kind\":\"todos\",\"title\":\"T\",\"summary\":\"S\",\"payloadJSON\":{\"items\":[]}}")),
         block(QStringLiteral("{\"kind\":\"todos\",\"title\":\"T\",\"summary\":\"S\",\"payloadJSON\":{\"items\":[]}}")),
         false}, // payload as an object, not a string
    };
    for (const Case &c : cases) {
        // Text and card are checked together, as a block must not vanish from the text without
        // becoming a card.
        const AIActionParser::Split split = AIActionParser::split(c.reply);
        EXPECT_EQ(split.display, c.display) << c.reply.toStdString();
        EXPECT_EQ(split.card.has_value(), c.hasCard) << c.reply.toStdString();
    }
}

// The id and the applied flag belong to the application, not to the model. Values for them in the
// reply are ignored, or a reply could pass for a card that exists or has already been applied.
TEST(AIActionParser, CardsFromRepliesAreFreshAndUnapplied)
{
    const QUuid planted = QUuid::createUuid();
    const QString extra =
        QStringLiteral("\"id\":\"%1\",\"applied\":true").arg(planted.toString(QUuid::WithoutBraces).toUpper());
    const QString reply = block(cardJson(QStringLiteral("polishedText"), QStringLiteral("{\"text\":\"x\"}"), extra));
    // The same reply twice: the id is made anew by each split, not derived from the text.
    const AIActionParser::Split first = AIActionParser::split(reply);
    const AIActionParser::Split second = AIActionParser::split(reply);
    ASSERT_TRUE(first.card && second.card);
    EXPECT_NE(first.card->id, planted);
    EXPECT_NE(first.card->id, second.card->id);
    EXPECT_FALSE(first.card->applied);
    EXPECT_EQ(first.card->kind, AIActionCardKind::polishedText);
    // Writing the card out and reading it back must give an equal card.
    EXPECT_EQ(AIActionCard::fromJson(first.card->toJson()), first.card);
}

// File text and weather are optional, and which of them is used depends on the action: a chat
// passes the text through untouched even when both are given.
TEST(AIActionPrompts, FramesTheUserTextPerAction)
{
    const std::optional<QString> file = QStringLiteral("FILE");
    const std::optional<QString> weather = QStringLiteral("晴 20°");
    const QString t = QStringLiteral("文本");
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::chat, t, file, weather), t);
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::createTodos, t), QStringLiteral("请拆成待办：文本"));
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::summarizeFile, t, file),
              QStringLiteral("请摘要以下文件内容（文件名见上下文）：\n\nFILE"));
    // A null string is still a value in the optional, so it counts as a file with no content and
    // keeps the long wording. Only an absent optional, as in the next check, falls back to the
    // user's own text.
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::summarizeFile, t, QString()),
              QStringLiteral("请摘要以下文件内容（文件名见上下文）：\n\n"));
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::summarizeFile, t), QStringLiteral("请摘要：文本"));
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::notificationDraft, t, file, weather),
              QStringLiteral("请写通知/提醒文案：文本\n\n当前天气参考：晴 20°"));
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::notificationDraft, t, file),
              QStringLiteral("请写通知/提醒文案：文本"));
    // Polishing takes neither the file nor the weather, though both are handed in.
    EXPECT_EQ(AIActionPrompts::userPrompt(AIWorkAction::polishText, t, file, weather),
              QStringLiteral("请润色以下文字，保持原意：\n\n文本"));
}

// A chat has no template, so its system prompt is the base instruction alone. The other four
// actions add a line break and a template that must itself pass as a reply.
TEST(AIActionPrompts, EachTemplateParsesIntoACardWhosePayloadDecodes)
{
    EXPECT_EQ(AIActionPrompts::systemPrompt(AIWorkAction::chat), AIActionPrompts::baseInstruction());
    const std::pair<AIWorkAction, AIActionCardKind> kinds[] = {
        {AIWorkAction::createTodos, AIActionCardKind::todos},
        {AIWorkAction::summarizeFile, AIActionCardKind::fileInsight},
        {AIWorkAction::notificationDraft, AIActionCardKind::notificationDraft},
        {AIWorkAction::polishText, AIActionCardKind::polishedText},
    };
    // The whole prompt goes to the parser, base instruction included, so that instruction must not
    // hold a labelled block of its own: the first one found is taken.
    for (auto [action, kind] : kinds) {
        const QString prompt = AIActionPrompts::systemPrompt(action);
        EXPECT_TRUE(prompt.startsWith(AIActionPrompts::baseInstruction() + QLatin1Char('\n')));
        EXPECT_FALSE(prompt.endsWith(QLatin1Char('\n')));
        // The template a model copies back must be what the parser and the appliers read.
        const AIActionParser::Split split = AIActionParser::split(prompt);
        ASSERT_TRUE(split.card) << rawValue(action).toStdString();
        EXPECT_EQ(split.card->kind, kind);
        const QString &payload = split.card->payloadJSON;
        // The kind chooses the payload type, and only that type is tried. A payload that fits
        // another kind's type does not count.
        const bool decodes =
            (kind == AIActionCardKind::todos && AIActionPayloads::decode<TodoPayload>(payload)) ||
            (kind == AIActionCardKind::fileInsight && AIActionPayloads::decode<AIFileInsight>(payload)) ||
            (kind == AIActionCardKind::notificationDraft && AIActionPayloads::decode<AINotificationDraft>(payload)) ||
            (kind == AIActionCardKind::polishedText && AIActionPayloads::decode<PolishPayload>(payload));
        EXPECT_TRUE(decodes) << payload.toStdString();
    }
    // Five line breaks and none at the end, as checked above, make six lines; an edit of the
    // template that adds or drops a line shows up here.
    EXPECT_EQ(AIActionPrompts::systemPrompt(AIWorkAction::createTodos).count(QLatin1Char('\n')), 5);
}

// Names are matched in exact letter case when read back, so "Chat" with a capital gives no action.
TEST(AIWorkActionTable, HasFiveActionsInPanelOrder)
{
    EXPECT_EQ(allCases<AIWorkAction>().size(), 5);
    EXPECT_EQ(title(AIWorkAction::polishText), QStringLiteral("润色"));
    EXPECT_EQ(icon(AIWorkAction::createTodos), QStringLiteral("checklist"));
    EXPECT_EQ(fromRawValue<AIWorkAction>(u"notificationDraft"), AIWorkAction::notificationDraft);
    EXPECT_FALSE(fromRawValue<AIWorkAction>(u"Chat"));
}

// The todo store's side, as the application wires it: what was asked for, in order.
struct RecordingTodos final : AITodoSink {
    // The missing priority doubles as the mark of the entry point used, as addParsedTodo has no
    // priority to pass on.
    struct Added {
        QString title;
        std::optional<TodoPriority> priority; // none: through the quick add
    };
    QList<Added> added;
    // Both calls append to the one list, which keeps their order relative to each other. The time
    // given to the second is dropped.
    void addTodo(const QString &title, TodoPriority priority) override { added.append({title, priority}); }
    void addParsedTodo(const QString &text, const QDateTime &) override { added.append({text, std::nullopt}); }
};

// Goes around the parser, so a test can pair a kind with whatever payload it likes, broken ones
// included.
AIActionCard card(AIActionCardKind kind, const QString &payload)
{
    AIActionCard c;
    c.kind = kind;
    c.title = QStringLiteral("T");
    c.payloadJSON = payload;
    return c;
}

// An empty array gives a valid payload with no items, which the applier treats differently from
// one it cannot decode.
QString todoPayload(const QJsonArray &items)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson());
}

TEST(AIActionApplier, WritesEveryDraftOfATodoCard)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    RecordingTodos todos;
    const QJsonArray items{
        QJsonObject{{"title", "重要的事"}, {"priority", "important"}},
        QJsonObject{{"title", "普通"}, {"priority", "Important"}},
        QJsonObject{{"title", "   "}},
        QJsonObject{{"title", "开会"}, {"priority", "important"}, {"scheduleHint", "明天下午3点"}},
        QJsonObject{{"title", "空白提示"}, {"scheduleHint", " "}},
    };
    EXPECT_EQ(AIActionApplier::apply(card(AIActionCardKind::todos, todoPayload(items)), todos, now),
              QStringLiteral("已写入 5 条待办"));
    ASSERT_EQ(todos.added.size(), 5);
    EXPECT_EQ(todos.added[0].priority, TodoPriority::important);
    // "Important" with a capital is not a known value; it falls back to normal instead of failing
    // the card.
    EXPECT_EQ(todos.added[1].priority, TodoPriority::normal);
    EXPECT_EQ(todos.added[2].title, QString()); // the store names it "未命名任务"
    EXPECT_EQ(todos.added[3].title, QStringLiteral("开会 明天下午3点"));
    EXPECT_FALSE(todos.added[3].priority);
    EXPECT_FALSE(todos.added[4].priority); // a hint of blanks still goes through the quick add

    RecordingTodos none;
    // Nothing to write is still a success and reports 0, not a decoding failure.
    EXPECT_EQ(AIActionApplier::apply(card(AIActionCardKind::todos, todoPayload({})), none, now),
              QStringLiteral("已写入 0 条待办"));
    for (const char *bad : {"{\"item\":[]}", "not json", "{\"items\":[{\"title\":\"a\"},{\"priority\":\"x\"}]}"}) {
        EXPECT_EQ(AIActionApplier::apply(card(AIActionCardKind::todos, QString::fromUtf8(bad)), none, now),
                  QStringLiteral("待办数据解析失败"))
            << bad;
    }
    EXPECT_TRUE(none.added.isEmpty()); // all or nothing
    // The payload itself is a good one here, so only the kind can cause the refusal. A card of
    // another kind gives no message at all, unlike bad data, which gives an error text.
    EXPECT_FALSE(AIActionApplier::apply(card(AIActionCardKind::notificationDraft, todoPayload({})), none, now));
}

// The reply is outside text, so the number of drafts and the length of each piece are capped and
// control characters removed before a sink sees them.
TEST(AIActionApplier, BoundsWhatAReplyCanWrite)
{
    QJsonArray items;
    // Each title holds a line break, a character that reverses the text direction, and a bell. In
    // the result the first two leave a single space and the bell leaves nothing: item 1 becomes
    // "第1项 伪装".
    for (int i = 0; i < 500; ++i)
        items.append(QJsonObject{{"title", QStringLiteral("第%1项\n\u202E伪装\u0007").arg(i)}});
    // Title and hint are cut separately and joined afterwards, so the stored text may be as long
    // as both limits plus one for the space.
    items.replace(0,
                  QJsonObject{{"title", QString(5000, QChar(u'长'))}, {"scheduleHint", QString(5000, QChar(u'时'))}});
    RecordingTodos todos;
    EXPECT_EQ(AIActionApplier::apply(card(AIActionCardKind::todos, todoPayload(items)), todos, {}),
              QStringLiteral("已写入 50 条待办"));
    // Of the 500 items the first 50 are taken, in order, and the message names the number written,
    // not the number received.
    ASSERT_EQ(todos.added.size(), AIActionApplier::kMaxDrafts);
    EXPECT_EQ(todos.added[0].title, QString(AIActionApplier::kMaxTitleCharacters, QChar(u'长')) + QLatin1Char(' ') +
                                        QString(AIActionApplier::kMaxHintCharacters, QChar(u'时')));
    EXPECT_EQ(todos.added[1].title, QStringLiteral("第1项 伪装"));

    QList<QString> titles;
    const AINoticeSink notices = [&](const QString &, const QString &title, NotificationPriority, const QDateTime &) {
        titles.append(title);
    };
    // Too long and ending in a line break at once: the cut headline must be exactly the limit,
    // both in the notice and in the message shown to the user.
    const QString draft = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"headline", QString(300, QChar(u'通')) + QStringLiteral("\r\n")}, {"body", "b"}})
            .toJson());
    EXPECT_EQ(AIActionApplier::applyNotification(card(AIActionCardKind::notificationDraft, draft), notices, {}),
              QStringLiteral("已加入通知预览：") + QString(AIActionApplier::kMaxHeadlineCharacters, QChar(u'通')));
    EXPECT_EQ(titles, QList<QString>{QString(AIActionApplier::kMaxHeadlineCharacters, QChar(u'通'))});
}

// Applying is repeatable: the same card gives a separate notice each time, with a new id behind a
// common prefix.
TEST(AIActionApplier, QueuesTheHeadlineAsANewNoticeEachTime)
{
    struct Queued {
        QString id, title;
        NotificationPriority priority;
        QDateTime at;
    };
    QList<Queued> queued;
    const AINoticeSink notices = [&](const QString &id, const QString &title, NotificationPriority p,
                                     const QDateTime &at) {
        queued.append({id, title, p, at});
    };
    // A fixed moment, so that the time on the notice can be compared exactly with the one passed
    // in.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const AIActionCard c = card(AIActionCardKind::notificationDraft,
                                QStringLiteral("{\"headline\":\"喝水\",\"body\":\"起来走走\",\"tone\":\"友好\"}"));
    EXPECT_EQ(AIActionApplier::applyNotification(c, notices, now), QStringLiteral("已加入通知预览：喝水"));
    EXPECT_EQ(AIActionApplier::applyNotification(c, notices, now), QStringLiteral("已加入通知预览：喝水"));
    ASSERT_EQ(queued.size(), 2);
    EXPECT_TRUE(queued[0].id.startsWith(QStringLiteral("ai-draft-")));
    EXPECT_NE(queued[0].id, queued[1].id);
    // The draft's tone has no bearing on the priority.
    EXPECT_EQ(queued[0].priority, NotificationPriority::normal);
    EXPECT_EQ(queued[0].at, now);

    // A headline without a body is not a complete draft, so nothing is queued.
    EXPECT_EQ(AIActionApplier::applyNotification(card(AIActionCardKind::notificationDraft, "{\"headline\":\"x\"}"),
                                                 notices, now),
              QStringLiteral("通知草稿解析失败"));
    RecordingTodos todos;
    EXPECT_FALSE(AIActionApplier::applyNotification(card(AIActionCardKind::todos, "{}"), notices, now));
    // Still the two from before: neither the incomplete draft nor the card of the wrong kind
    // reached the sink.
    EXPECT_EQ(queued.size(), 2);
}

} // namespace
