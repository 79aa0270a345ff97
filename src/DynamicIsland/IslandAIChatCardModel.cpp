/*
 * Turns chat engine state into plain values for QML. Nothing is cached: six engine signals are
 * funnelled into the one changed signal, after which bindings call the getters again. Each getter
 * has a fallback for a null engine, which also covers an engine destroyed while held, as QPointer
 * then reads null.
 */
#include "DynamicIsland/IslandAIChatCardModel.h"

#include "Models/StoredJson.h"
#include "Services/AI/AIMarkdownStrip.h"
#include "Services/AI/AISecretsStore.h"
#include "Services/IslandModules/IslandModulePreview.h"
#include "Stores/AIChatEngine.h"

IslandAIChatCardModel::IslandAIChatCardModel(QObject *parent) : QObject(parent) {}

void IslandAIChatCardModel::setEngine(AIChatEngine *engine)
{
    if (m_engine == engine)
        return;
    // Otherwise the former engine would go on triggering changed here.
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine) {
        for (auto signal :
             {&AIChatEngine::sessionsChanged, &AIChatEngine::activeSessionIDChanged, &AIChatEngine::workActionChanged,
              &AIChatEngine::selectedModelIDChanged, &AIChatEngine::isSendingChanged, &AIChatEngine::connectionChanged})
            connect(m_engine, signal, this, &IslandAIChatCardModel::changed);
    }
    Q_EMIT engineChanged();
    // The new engine's values differ without any signal of its own, so all getters must be read
    // again.
    Q_EMIT changed();
}

bool IslandAIChatCardModel::hasKey() const
{
    return m_engine && m_engine->isConfiguredForSelectedProvider();
}

QString IslandAIChatCardModel::sessionTitle() const
{
    // No engine and no active session both end in the untitled text.
    const std::optional<AIChatSession> session = m_engine ? m_engine->activeSession() : std::nullopt;
    return session ? AIMarkdownStrip::plainTitle(session->title) : AIChatSession::kUntitled;
}

QString IslandAIChatCardModel::modelName() const
{
    return m_engine ? m_engine->selectedModel().displayName : QString();
}

QString IslandAIChatCardModel::actionTitle() const
{
    // With no engine, title and hint both fall back to the chat action, so they stay consistent.
    return title(m_engine ? m_engine->workAction() : AIWorkAction::chat);
}

QString IslandAIChatCardModel::actionHint() const
{
    return promptHint(m_engine ? m_engine->workAction() : AIWorkAction::chat);
}

bool IslandAIChatCardModel::isSending() const
{
    return m_engine && m_engine->isSending();
}

QVariantList IslandAIChatCardModel::recentMessages() const
{
    QVariantList out;
    if (!m_engine)
        return out;
    // Choice of messages, role labels and snippet shortening are left to IslandModulePreview; this
    // only passes the limits, 3 messages and 44 characters.
    for (const ChatMessage &m : IslandModulePreview::visibleChatMessages(m_engine->messages(), kShownMessages))
        out.append(
            QVariantMap{{QStringLiteral("id"), StoredJson::uuidText(m.id)},
                        {QStringLiteral("role"), m.role},
                        {QStringLiteral("label"), IslandModulePreview::chatRoleLabel(m.role)},
                        {QStringLiteral("snippet"), IslandModulePreview::chatSnippet(m.content, kSnippetCharacters)}});
    return out;
}

int IslandAIChatCardModel::sessionCount() const
{
    return m_engine ? m_engine->sessionCount() : 0;
}
