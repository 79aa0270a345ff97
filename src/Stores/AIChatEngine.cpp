#include "Stores/AIChatEngine.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/AI/AIActionApplier.h"
#include "Services/AI/AIActionParser.h"
#include "Services/AI/AIActionPayloads.h"
#include "Services/AI/AIActionPrompts.h"
#include "Services/AI/AIChatClients.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/StoredArray.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr int kTitleCharacters = 18;
constexpr int kTestAnswerCharacters = 80;
const QString kSystemRole = QStringLiteral("system");
const QString kUserRole = QStringLiteral("user");
const QString kAssistantRole = QStringLiteral("assistant");

ChatMessage makeMessage(const QString &role, const QString &content, const std::optional<QString> &modelName,
                        const QDateTime &at)
{
    ChatMessage m;
    m.role = role;
    m.content = content;
    m.modelName = modelName;
    m.createdAt = at;
    return m;
}

} // namespace

AIChatEngine::AIChatEngine(AIChatEngineEnvironment env, QObject *parent)
    : QObject(parent), m_secrets(*env.secrets), m_defaults(*env.defaults), m_clock(*env.clock),
      m_endpoints(env.endpoints), m_limits(env.limits), m_modelKey(env.modelKey), m_sessionsKey(env.sessionsKey),
      m_activeKey(env.activeKey), m_provider(std::move(env.provider))
{
    const QVariant storedModel = m_defaults.storedObject(m_modelKey);
    m_selectedModelID = storedModel.typeId() == QMetaType::QString
                            ? AIModelCatalog::migrateLegacyModelID(storedModel.toString())
                            : AIModelCatalog::defaultModelID;

    LoadedArray<AIChatSession> loaded = StoredArray::load<AIChatSession>(m_defaults, m_sessionsKey, TulnLog::ai());
    if (!loaded.items.isEmpty()) {
        m_sessions = loaded.items;
        const std::optional<QUuid> active = StoredJson::uuidFromText(m_defaults.storedObject(m_activeKey).toString());
        m_activeSessionID = active && indexOfSession(*active) >= 0 ? *active : m_sessions.first().id;
    } else {
        m_sessions = {newSession()};
        m_activeSessionID = m_sessions.first().id;
    }

    if (!m_provider)
        m_provider = std::make_unique<RoutingChatProvider>(m_secrets, m_clock, m_endpoints, m_limits);
    alignSystemPrompt();
    connect(&m_secrets, &AISecretsStore::configuredProvidersChanged, this, &AIChatEngine::connectionChanged);
}

AIChatEngine::~AIChatEngine() = default;

QString AIChatEngine::activeSessionIDText() const
{
    return StoredJson::uuidText(m_activeSessionID);
}

QList<ChatMessage> AIChatEngine::defaultMessages(const QDateTime &now)
{
    return {makeMessage(kSystemRole, AIActionPrompts::baseInstruction(), std::nullopt, now)};
}

AIChatSession AIChatEngine::newSession() const
{
    AIChatSession s;
    s.messages = defaultMessages(m_clock.now());
    s.updatedAt = m_clock.now();
    return s;
}

qsizetype AIChatEngine::indexOfSession(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_sessions.size(); ++i)
        if (m_sessions[i].id == id)
            return i;
    return -1;
}

std::optional<AIChatSession> AIChatEngine::activeSession() const
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    if (i < 0)
        return std::nullopt;
    return m_sessions[i];
}

QList<ChatMessage> AIChatEngine::messages() const
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    return i < 0 ? QList<ChatMessage>() : m_sessions[i].messages;
}

void AIChatEngine::setMessages(const QList<ChatMessage> &messages)
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    if (i < 0)
        return;
    edit(i).messages = messages;
    Q_EMIT sessionsChanged();
    persist();
}

AIModelDescriptor AIChatEngine::selectedModel() const
{
    if (std::optional<AIModelDescriptor> model = AIModelCatalog::model(m_selectedModelID))
        return *model;
    return AIModelCatalog::active().first();
}

bool AIChatEngine::isConfiguredForSelectedProvider() const
{
    return m_secrets.hasKey(selectedModel().provider);
}

QString AIChatEngine::connectionLabel() const
{
    if (m_isSending)
        return QStringLiteral("思考中…");
    return isConfiguredForSelectedProvider() ? QStringLiteral("已就绪") : QStringLiteral("未配置 Key");
}

void AIChatEngine::createSession()
{
    const AIChatSession session = newSession();
    m_sessions.prepend(session);
    m_activeSessionID = session.id;
    Q_EMIT sessionsChanged();
    Q_EMIT activeSessionIDChanged();
    persist();
}

void AIChatEngine::switchSession(const QUuid &id)
{
    if (indexOfSession(id) < 0)
        return;
    m_activeSessionID = id;
    m_defaults.set(m_activeKey, StoredJson::uuidText(id));
    Q_EMIT activeSessionIDChanged();
}

void AIChatEngine::deleteSession(const QUuid &id)
{
    if (m_sessions.size() < 2) {
        clearHistory();
        return;
    }
    m_sessions.removeIf([&](const AIChatSession &s) { return s.id == id; });
    m_encoded.remove(id);
    const bool activeGone = m_activeSessionID == id;
    if (activeGone)
        m_activeSessionID = m_sessions.first().id;
    Q_EMIT sessionsChanged();
    if (activeGone)
        Q_EMIT activeSessionIDChanged();
    persist();
}

void AIChatEngine::clearHistory()
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    if (i < 0)
        return;
    AIChatSession &session = edit(i);
    session.messages = defaultMessages(m_clock.now());
    session.title = AIChatSession::kUntitled;
    Q_EMIT sessionsChanged();
    persist();
}

void AIChatEngine::selectModelID(const QString &id)
{
    if (std::optional<AIModelDescriptor> model = AIModelCatalog::model(id))
        selectModel(*model);
}

void AIChatEngine::selectModel(const AIModelDescriptor &model)
{
    m_selectedModelID = model.id;
    m_defaults.set(m_modelKey, m_selectedModelID);
    Q_EMIT selectedModelIDChanged();
    Q_EMIT connectionChanged();
}

void AIChatEngine::setWorkAction(AIWorkAction action)
{
    m_workAction = action;
    Q_EMIT workActionChanged();
    alignSystemPrompt();
}

void AIChatEngine::alignSystemPrompt()
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    if (i < 0)
        return;
    QList<ChatMessage> &messages = edit(i).messages;
    const QString prompt = AIActionPrompts::systemPrompt(m_workAction);
    for (ChatMessage &m : messages) {
        if (m.role == kSystemRole) {
            m.content = prompt;
            Q_EMIT sessionsChanged();
            return;
        }
    }
    messages.prepend(makeMessage(kSystemRole, prompt, std::nullopt, m_clock.now()));
    Q_EMIT sessionsChanged();
}

void AIChatEngine::nameSession(AIChatSession &session, const QString &text)
{
    if (session.title == AIChatSession::kUntitled || session.title.isEmpty())
        session.title = UnicodeText::prefixGraphemes(text, kTitleCharacters);
}

void AIChatEngine::resetLastExchange()
{
    const qsizetype i = indexOfSession(m_activeSessionID);
    if (i < 0)
        return;
    const QList<ChatMessage> &messages = m_sessions[i].messages;
    for (qsizetype j = messages.size() - 1; j >= 0; --j) {
        if (messages[j].role == kUserRole) {
            edit(i).messages.resize(j);
            Q_EMIT sessionsChanged();
            persist();
            return;
        }
    }
}

void AIChatEngine::persist()
{
    m_defaults.set(m_modelKey, m_selectedModelID);
    m_defaults.set(m_activeKey, StoredJson::uuidText(m_activeSessionID));
    // Only the sessions changed since the last save are encoded again: with a long
    // history the whole list is megabytes, and it is saved on every answer.
    QByteArray json = "[";
    for (const AIChatSession &session : std::as_const(m_sessions)) {
        auto cached = m_encoded.constFind(session.id);
        if (cached == m_encoded.cend())
            cached = m_encoded.insert(session.id, QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
        if (json.size() > 1)
            json += ',';
        json += *cached;
    }
    json += ']';
    m_defaults.set(m_sessionsKey, json);
}

AIChatSession &AIChatEngine::edit(qsizetype index)
{
    m_encoded.remove(m_sessions[index].id);
    return m_sessions[index];
}

void AIChatEngine::setSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT isSendingChanged();
    Q_EMIT connectionChanged();
}

void AIChatEngine::setLastError(const std::optional<QString> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

bool AIChatEngine::sendUserMessage(const QString &text, const std::optional<QString> &fileContext,
                                   const std::optional<QString> &weatherContext, SendCompletion completion)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return false;
    if (m_isSending) {
        // One answer at a time: a second one would land in whatever order the services answer.
        TulnLog::ai().info(QStringLiteral("Send refused while an answer is awaited"));
        return false;
    }
    const qsizetype index = indexOfSession(m_activeSessionID);
    if (index < 0)
        return false;

    const AIModelDescriptor model = selectedModel();
    const QDateTime now = m_clock.now();
    AIChatSession &session = edit(index);
    session.messages.append(makeMessage(kUserRole,
                                        AIActionPrompts::userPrompt(m_workAction, trimmed, fileContext, weatherContext),
                                        model.displayName, now));
    session.updatedAt = now;
    nameSession(session, trimmed);
    const QUuid sessionID = session.id;
    const QList<ChatMessage> history = session.messages;
    Q_EMIT sessionsChanged();
    setSending(true);
    setLastError(std::nullopt);

    const bool configured = m_secrets.hasKey(model.provider);
    ChatProvider &provider = configured ? *m_provider : m_stub;
    TulnLog::ai().debug(QStringLiteral("Sending chat request"),
                        {{QStringLiteral("model"), model.id},
                         {QStringLiteral("provider"), rawValue(model.provider)},
                         {QStringLiteral("stub"), configured ? QStringLiteral("false") : QStringLiteral("true")}});
    provider.reply(history, model,
                   [self = QPointer<AIChatEngine>(this), sessionID, model, completion](ChatOutcome outcome) {
                       if (self)
                           self->finishSend(sessionID, model, outcome, completion);
                   });
    return true;
}

void AIChatEngine::finishSend(const QUuid &sessionID, const AIModelDescriptor &model, const ChatOutcome &outcome,
                              const SendCompletion &completion)
{
    if (const auto *error = std::get_if<AIProviderError>(&outcome)) {
        // A service may echo a key in its error body; it must reach neither the screen nor the journal.
        const QString description = m_secrets.scrub(error->errorDescription());
        TulnLog::ai().error(
            QStringLiteral("Chat request failed"),
            {{QStringLiteral("model"), model.id}, {QStringLiteral("error"), m_secrets.scrub(error->logDescription())}});
        setLastError(description);
        setSending(false);
        if (completion)
            completion(std::nullopt);
        return;
    }

    const AIActionParser::Split split = AIActionParser::split(std::get<QString>(outcome));
    ChatMessage answer = makeMessage(kAssistantRole, split.display, model.displayName, m_clock.now());
    answer.actionCard = split.card;
    const qsizetype index = indexOfSession(sessionID);
    if (index >= 0) {
        AIChatSession &session = edit(index);
        session.messages.append(answer);
        session.updatedAt = answer.createdAt;
        Q_EMIT sessionsChanged();
    } else {
        TulnLog::ai().warning(QStringLiteral("Answer arrived for a deleted session; dropped"));
    }
    setSending(false);
    persist();
    TulnLog::ai().info(QStringLiteral("Chat response received"),
                       {{QStringLiteral("model"), model.id},
                        {QStringLiteral("chars"), QString::number(UnicodeText::graphemes(split.display).size())}});
    if (completion)
        completion(answer);
}

QString AIChatEngine::applyActionCard(const AIActionCard &card, AITodoSink &todos, NotificationCoordinator &notices)
{
    return applyActionCard(
        card, todos,
        [&notices](const QString &id, const QString &title, NotificationPriority priority, const QDateTime &at) {
            notices.enqueueEphemeral(id, title, priority, NoticeLifetime::aiNotice, at);
        });
}

QString AIChatEngine::applyActionCard(const AIActionCard &card, AITodoSink &todos, const AINoticeSink &notices)
{
    // The engine's own record decides, in whichever session the card is: the
    // view may still hold the card as it was before it was applied.
    bool alreadyApplied = card.applied;
    for (const AIChatSession &session : std::as_const(m_sessions))
        for (const ChatMessage &m : session.messages)
            alreadyApplied = alreadyApplied || (m.actionCard && m.actionCard->id == card.id && m.actionCard->applied);
    if (alreadyApplied)
        return QStringLiteral("此动作已应用");

    std::optional<QString> result;
    switch (card.kind) {
    case AIActionCardKind::todos:
        result = AIActionApplier::apply(card, todos, m_clock.now());
        break;
    case AIActionCardKind::fileInsight:
        result = QStringLiteral("摘要已确认");
        break;
    case AIActionCardKind::notificationDraft:
        result = AIActionApplier::applyNotification(card, notices, m_clock.now());
        break;
    case AIActionCardKind::polishedText:
        if (const std::optional<PolishPayload> payload = AIActionPayloads::decode<PolishPayload>(card.payloadJSON))
            result = QStringLiteral("润色结果已生成（共 %1 字，可复制上方正文）")
                         .arg(UnicodeText::graphemes(payload->text).size());
        break;
    }
    if (!result)
        return QStringLiteral("无法应用此动作");

    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        const QList<ChatMessage> &messages = m_sessions[i].messages;
        if (std::none_of(messages.cbegin(), messages.cend(),
                         [&](const ChatMessage &m) { return m.actionCard && m.actionCard->id == card.id; }))
            continue;
        for (ChatMessage &m : edit(i).messages)
            if (m.actionCard && m.actionCard->id == card.id)
                m.actionCard->applied = true;
        Q_EMIT sessionsChanged();
    }
    persist();
    return *result;
}

void AIChatEngine::testConnection(AIProviderID provider, TestCompletion completion)
{
    if (!m_secrets.apiKey(provider)) {
        completion(AIProviderError::missingAPIKey(provider));
        return;
    }
    const QList<AIModelDescriptor> models = AIModelCatalog::models(provider);
    if (models.isEmpty()) {
        completion(AIProviderError::modelNotFound(rawValue(provider)));
        return;
    }
    const QDateTime now = m_clock.now();
    const QList<ChatMessage> ping{makeMessage(kSystemRole, QStringLiteral("Reply with exactly: OK"), std::nullopt, now),
                                  makeMessage(kUserRole, QStringLiteral("ping"), std::nullopt, now)};
    // Its own provider: the test must not wait behind, or be refused by, a chat in flight.
    auto *router = new RoutingChatProvider(m_secrets, m_clock, m_endpoints, m_limits, this);
    router->reply(ping, models.first(), [router, completion = std::move(completion)](ChatOutcome outcome) {
        router->deleteLater();
        if (const auto *answer = std::get_if<QString>(&outcome))
            completion(UnicodeText::prefixGraphemes(*answer, kTestAnswerCharacters));
        else
            completion(std::get<AIProviderError>(outcome));
    });
}
