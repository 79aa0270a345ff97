#pragma once

#include "Models/AIChatSession.h"
#include "Services/AI/AIHttpTransport.h"
#include "Services/AI/AIModelCatalog.h"
#include "Services/AI/AIServiceEndpoints.h"
#include "Services/AI/AITodoSink.h"
#include "Services/AI/AIWorkAction.h"
#include "Services/AI/ChatProvider.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AISecretsStore;
class Clock;
class NotificationCoordinator;
class PreferencesDomain;

// What the chat engine is built over. Without a provider the engine talks to the
// services through a RoutingChatProvider on `secrets`, `endpoints` and `limits`.
struct AIChatEngineEnvironment {
    AISecretsStore *secrets = nullptr;
    PreferencesDomain *defaults = nullptr;
    Clock *clock = nullptr;
    std::unique_ptr<ChatProvider> provider;
    AIServiceEndpoints endpoints;
    AIHttpLimits limits;
    QString modelKey = QStringLiteral("tulnar.ai.model");
    QString sessionsKey = QStringLiteral("tulnar.ai.sessions");
    QString activeKey = QStringLiteral("tulnar.ai.activeSession");
};

// The assistant's one engine: the chat sessions (kept in the preferences, read
// session by session so one unreadable session costs only itself), the active
// session, the selected model and work action, and sending with its state.
//
// A send is bound to the session that was active when it started: its answer is
// added there even when the user has switched sessions meanwhile. While an answer
// is awaited, a further send is refused. Cards from answers are applied once;
// applying an applied card is refused. Keys and message texts are never logged.
class AIChatEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedModelID READ selectedModelID WRITE selectModelID NOTIFY selectedModelIDChanged)
    Q_PROPERTY(QString activeSessionID READ activeSessionIDText NOTIFY activeSessionIDChanged)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY sessionsChanged)
    Q_PROPERTY(QString workAction READ workActionName NOTIFY workActionChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(bool isConfiguredForSelectedProvider READ isConfiguredForSelectedProvider NOTIFY connectionChanged)
    Q_PROPERTY(QString connectionLabel READ connectionLabel NOTIFY connectionChanged)

public:
    explicit AIChatEngine(AIChatEngineEnvironment environment, QObject *parent = nullptr);
    ~AIChatEngine() override;

    [[nodiscard]] AISecretsStore &secrets() const { return m_secrets; }

    [[nodiscard]] const QString &selectedModelID() const { return m_selectedModelID; }
    [[nodiscard]] const QList<AIChatSession> &sessions() const { return m_sessions; }
    [[nodiscard]] int sessionCount() const { return int(m_sessions.size()); }
    [[nodiscard]] const QUuid &activeSessionID() const { return m_activeSessionID; }
    [[nodiscard]] QString activeSessionIDText() const;
    [[nodiscard]] AIWorkAction workAction() const { return m_workAction; }
    [[nodiscard]] QString workActionName() const { return rawValue(m_workAction); }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }

    [[nodiscard]] std::optional<AIChatSession> activeSession() const;
    [[nodiscard]] QList<ChatMessage> messages() const;
    // Replaces the active session's messages and saves; ignored without one.
    void setMessages(const QList<ChatMessage> &messages);
    // The selected entry, else the first active one of the catalog.
    [[nodiscard]] AIModelDescriptor selectedModel() const;
    [[nodiscard]] static QList<AIModelDescriptor> allModels() { return AIModelCatalog::active(); }
    [[nodiscard]] bool isConfiguredForSelectedProvider() const;
    [[nodiscard]] QString connectionLabel() const;

    void createSession();
    void switchSession(const QUuid &id);
    // Removes the session; the only one is cleared instead.
    void deleteSession(const QUuid &id);
    void clearHistory();
    // Identifiers the catalog does not know are ignored.
    void selectModelID(const QString &id);
    void selectModel(const AIModelDescriptor &model);
    void setWorkAction(AIWorkAction action);
    // Removes the last user message of the active session and all after it.
    void resetLastExchange();

    using SendCompletion = std::function<void(const std::optional<ChatMessage> &answer)>;
    // Sends the trimmed text framed for the work action, with the contexts the
    // action uses. Returns false, changing nothing, for a blank text or while an
    // answer is awaited. The completion gets the answer message, or none when the
    // send failed (lastError then says why).
    bool sendUserMessage(const QString &text, const std::optional<QString> &fileContext = std::nullopt,
                         const std::optional<QString> &weatherContext = std::nullopt, SendCompletion completion = {});

    // Carries out an answer's card and marks it applied; returns the status text.
    QString applyActionCard(const AIActionCard &card, AITodoSink &todos, const AINoticeSink &notices);
    QString applyActionCard(const AIActionCard &card, AITodoSink &todos, NotificationCoordinator &notices);

    // Sends a two-message ping to the provider's first model; the completion gets
    // the first 80 characters of the answer or the error. Changes and writes nothing.
    using TestCompletion = std::function<void(const std::variant<QString, AIProviderError> &)>;
    void testConnection(AIProviderID provider, TestCompletion completion);

    [[nodiscard]] static QList<ChatMessage> defaultMessages(const QDateTime &now);

Q_SIGNALS:
    void selectedModelIDChanged();
    void sessionsChanged();
    void activeSessionIDChanged();
    void workActionChanged();
    void isSendingChanged();
    void lastErrorChanged();
    void connectionChanged();

private:
    [[nodiscard]] qsizetype indexOfSession(const QUuid &id) const;
    [[nodiscard]] AIChatSession newSession() const;
    // The session at `index`, for a change: its saved form is encoded again at the next save.
    AIChatSession &edit(qsizetype index);
    void alignSystemPrompt();
    void nameSession(AIChatSession &session, const QString &text);
    void persist();
    void setSending(bool sending);
    void setLastError(const std::optional<QString> &error);
    void finishSend(const QUuid &sessionID, const AIModelDescriptor &model, const ChatOutcome &outcome,
                    const SendCompletion &completion);

    AISecretsStore &m_secrets;
    PreferencesDomain &m_defaults;
    Clock &m_clock;
    AIServiceEndpoints m_endpoints;
    AIHttpLimits m_limits;
    QString m_modelKey;
    QString m_sessionsKey;
    QString m_activeKey;
    std::unique_ptr<ChatProvider> m_provider;
    StubChatProvider m_stub;

    QString m_selectedModelID;
    QList<AIChatSession> m_sessions;
    QHash<QUuid, QByteArray> m_encoded; // compact JSON of the sessions unchanged since they were encoded
    QUuid m_activeSessionID;
    AIWorkAction m_workAction = AIWorkAction::chat;
    bool m_isSending = false;
    std::optional<QString> m_lastError;
};
