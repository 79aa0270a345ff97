#include "Services/AI/AIChatClients.h"

#include "Foundation/Text/UnicodeText.h"
#include "Services/AI/AISecretsStore.h"

#include <QJsonDocument>

namespace {

const QString kNotJson = QStringLiteral("未能读取数据，因为它的格式不正确。");

QString bodyText(const QByteArray &body)
{
    return UnicodeText::decodedUtf8(body).value_or(QString());
}

std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QJsonObject firstObject(const QJsonValue &list)
{
    const QJsonArray array = list.toArray();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

} // namespace

namespace OpenAICompatibleClient {

QJsonArray chatCompletionMessages(const QList<ChatMessage> &messages)
{
    QJsonArray out;
    for (const ChatMessage &m : messages) {
        const QString role = m.role == QStringLiteral("system") || m.role == QStringLiteral("assistant")
                                 ? m.role
                                 : QStringLiteral("user");
        out.append(QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), m.content}});
    }
    return out;
}

QJsonObject requestBody(const AIModelDescriptor &model, const QList<ChatMessage> &messages, int maxTokens)
{
    QJsonObject body{
        {QStringLiteral("model"), model.apiModel},
        {QStringLiteral("messages"), chatCompletionMessages(messages)},
        {QStringLiteral("max_completion_tokens"), maxTokens},
    };
    if (model.provider == AIProviderID::deepseek && model.supportsThinking)
        body.insert(QStringLiteral("reasoning_effort"), QStringLiteral("medium"));
    return body;
}

QUrl requestUrl(const AIServiceEndpoints &endpoints, AIProviderID provider)
{
    Q_ASSERT_X(provider != AIProviderID::gemini, "OpenAICompatibleClient", "Gemini uses GeminiClient");
    return AIServiceEndpoints::join(endpoints.base(provider), QStringLiteral("/chat/completions"));
}

AIHttpTransport::Headers headers(const QString &apiKey)
{
    return {{"Authorization", "Bearer " + apiKey.toUtf8()},
            {"Content-Type", "application/json"},
            {"Accept", "application/json"}};
}

ChatOutcome answer(const AIHttpResult &result)
{
    if (!result.answered())
        return AIProviderError::httpStatus(0, result.failure);
    if (result.status < 200 || result.status > 299)
        return AIProviderError::httpStatus(result.status, bodyText(result.body));
    const std::optional<QJsonObject> object = jsonObject(result.body);
    if (!object)
        return AIProviderError::httpStatus(0, kNotJson);
    // Some services answer 200 with an error object instead of choices.
    if (!object->contains(QStringLiteral("choices")) && object->value(QStringLiteral("error")).isObject()) {
        const QJsonObject error = object->value(QStringLiteral("error")).toObject();
        return AIProviderError::httpStatus(0, error.value(QStringLiteral("message")).toString());
    }
    const QJsonArray choices = object->value(QStringLiteral("choices")).toArray();
    if (choices.isEmpty())
        return AIProviderError::invalidResponse();
    const QJsonObject message = choices.first().toObject().value(QStringLiteral("message")).toObject();
    const QString content = UnicodeText::trimmed(message.value(QStringLiteral("content")).toString());
    if (!content.isEmpty())
        return content;
    QJsonValue reasoning = message.value(QStringLiteral("reasoning"));
    if (!reasoning.isString())
        reasoning = message.value(QStringLiteral("reasoning_content"));
    const QString thought = UnicodeText::trimmed(reasoning.toString());
    if (thought.isEmpty())
        return AIProviderError::invalidResponse();
    return thought;
}

} // namespace OpenAICompatibleClient

namespace GeminiClient {

QJsonObject requestBody(const QList<ChatMessage> &messages, int maxTokens)
{
    QJsonArray contents;
    std::optional<QString> systemText;
    for (const ChatMessage &m : messages) {
        if (m.role == QStringLiteral("system")) {
            systemText = m.content; // the last one wins
            continue;
        }
        const QString role = m.role == QStringLiteral("assistant") ? QStringLiteral("model") : QStringLiteral("user");
        contents.append(QJsonObject{
            {QStringLiteral("role"), role},
            {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), m.content}}}},
        });
    }
    QJsonObject body{
        {QStringLiteral("contents"), contents},
        {QStringLiteral("generationConfig"),
         QJsonObject{{QStringLiteral("maxOutputTokens"), maxTokens}, {QStringLiteral("temperature"), 0.7}}},
    };
    if (systemText)
        body.insert(
            QStringLiteral("systemInstruction"),
            QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), *systemText}}}}});
    return body;
}

QUrl requestUrl(const AIServiceEndpoints &endpoints, const AIModelDescriptor &model)
{
    return AIServiceEndpoints::join(endpoints.gemini, QStringLiteral("/v1beta/models/") + model.apiModel +
                                                          QStringLiteral(":generateContent"));
}

AIHttpTransport::Headers headers(const QString &apiKey)
{
    return {{"x-goog-api-key", apiKey.toUtf8()}, {"Content-Type", "application/json"}, {"Accept", "application/json"}};
}

ChatOutcome answer(const AIHttpResult &result)
{
    if (!result.answered())
        return AIProviderError::transport(result.failure);
    if (result.status < 200 || result.status > 299)
        return AIProviderError::httpStatus(result.status, bodyText(result.body));
    const std::optional<QJsonObject> object = jsonObject(result.body);
    if (!object)
        return AIProviderError::transport(kNotJson);
    const QJsonValue candidates = object->value(QStringLiteral("candidates"));
    const QJsonValue content = firstObject(candidates).value(QStringLiteral("content"));
    const QJsonValue parts = content.toObject().value(QStringLiteral("parts"));
    const QJsonValue text = firstObject(parts).value(QStringLiteral("text"));
    if (!candidates.isArray() || !content.isObject() || !parts.isArray() || !text.isString())
        return AIProviderError::invalidResponse();
    return UnicodeText::trimmed(text.toString());
}

} // namespace GeminiClient

RoutingChatProvider::RoutingChatProvider(AISecretsStore &secrets, Clock &clock, AIServiceEndpoints endpoints,
                                         AIHttpLimits limits, QObject *parent)
    : QObject(parent), m_secrets(secrets), m_endpoints(std::move(endpoints)), m_transport(clock, limits)
{
}

void RoutingChatProvider::reply(const QList<ChatMessage> &messages, const AIModelDescriptor &model,
                                ChatCompletion completion)
{
    // Read once, now: a key saved or deleted later applies to the next request.
    const std::optional<QString> key = m_secrets.apiKey(model.provider);
    if (!key) {
        completion(AIProviderError::missingAPIKey(model.provider));
        return;
    }
    const bool gemini = model.provider == AIProviderID::gemini;
    const QUrl url = gemini ? GeminiClient::requestUrl(m_endpoints, model)
                            : OpenAICompatibleClient::requestUrl(m_endpoints, model.provider);
    const QJsonObject body = gemini ? GeminiClient::requestBody(messages, kMaxTokens)
                                    : OpenAICompatibleClient::requestBody(model, messages, kMaxTokens);
    const AIHttpTransport::Headers headers =
        gemini ? GeminiClient::headers(*key) : OpenAICompatibleClient::headers(*key);
    m_transport.post(url, headers, QJsonDocument(body).toJson(QJsonDocument::Compact),
                     [gemini, key = *key, completion = std::move(completion)](const AIHttpResult &result) {
                         ChatOutcome outcome =
                             gemini ? GeminiClient::answer(result) : OpenAICompatibleClient::answer(result);
                         if (auto *error = std::get_if<AIProviderError>(&outcome))
                             outcome = error->scrubbed(key);
                         completion(std::move(outcome));
                     });
}
