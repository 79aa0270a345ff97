#pragma once

#include "Models/ChatMessage.h"
#include "Services/AI/AIHttpTransport.h"
#include "Services/AI/AIServiceEndpoints.h"
#include "Services/AI/ChatProvider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class AISecretsStore;
class Clock;

// The request and the answer of an OpenAI-compatible chat completion (OpenAI,
// DeepSeek, Grok): POST <base>/chat/completions, the key as bearer token.
namespace OpenAICompatibleClient {

// One {"role", "content"} per message; roles other than "system" and "assistant" are sent as "user".
[[nodiscard]] QJsonArray chatCompletionMessages(const QList<ChatMessage> &messages);
// "model", "messages", "max_completion_tokens" and, for DeepSeek models that
// think, "reasoning_effort" "medium". No sampling settings.
[[nodiscard]] QJsonObject requestBody(const AIModelDescriptor &model, const QList<ChatMessage> &messages,
                                      int maxTokens);
[[nodiscard]] QUrl requestUrl(const AIServiceEndpoints &endpoints, AIProviderID provider);
[[nodiscard]] AIHttpTransport::Headers headers(const QString &apiKey);
// The first choice's content, else its reasoning text, trimmed. A bad status or
// any failure below HTTP becomes httpStatus (0 without an answer).
[[nodiscard]] ChatOutcome answer(const AIHttpResult &result);

} // namespace OpenAICompatibleClient

// The request and the answer of Gemini's generateContent. The key goes in the
// "x-goog-api-key" header, never in the address, which error texts and logs
// could show.
namespace GeminiClient {

[[nodiscard]] QJsonObject requestBody(const QList<ChatMessage> &messages, int maxTokens);
[[nodiscard]] QUrl requestUrl(const AIServiceEndpoints &endpoints, const AIModelDescriptor &model);
[[nodiscard]] AIHttpTransport::Headers headers(const QString &apiKey);
// candidates[0].content.parts[0].text, trimmed (possibly empty).
[[nodiscard]] ChatOutcome answer(const AIHttpResult &result);

} // namespace GeminiClient

// The real back end: reads the provider's key when a request starts and sends
// it with the provider's client. Errors never carry the key.
class RoutingChatProvider final : public QObject, public ChatProvider {
    Q_OBJECT
public:
    static constexpr int kMaxTokens = 4096;

    RoutingChatProvider(AISecretsStore &secrets, Clock &clock, AIServiceEndpoints endpoints = {},
                        AIHttpLimits limits = {}, QObject *parent = nullptr);

    void reply(const QList<ChatMessage> &messages, const AIModelDescriptor &model, ChatCompletion completion) override;

private:
    AISecretsStore &m_secrets;
    AIServiceEndpoints m_endpoints;
    AIHttpTransport m_transport;
};
