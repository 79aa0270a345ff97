#pragma once

#include "Services/AI/AIModelCatalog.h"

#include <QString>

// A failure of a chat request or of the connection test, with the Chinese text
// the user sees. `transport` carries a failure below HTTP (no network, time-out,
// a reply that is not JSON) whose own text is shown as it is.
struct AIProviderError {
    enum class Kind { missingAPIKey, httpStatus, modelNotFound, invalidResponse, transport };

    Kind kind = Kind::invalidResponse;
    AIProviderID provider = AIProviderID::openai; // missingAPIKey
    int statusCode = 0;                           // httpStatus
    QString text; // httpStatus: the reply body; modelNotFound: the identifier; transport: the description

    bool operator==(const AIProviderError &) const = default;

    static AIProviderError missingAPIKey(AIProviderID provider) { return {Kind::missingAPIKey, provider, 0, {}}; }
    static AIProviderError httpStatus(int code, QString body) { return {Kind::httpStatus, {}, code, std::move(body)}; }
    static AIProviderError modelNotFound(QString id) { return {Kind::modelNotFound, {}, 0, std::move(id)}; }
    static AIProviderError invalidResponse() { return {Kind::invalidResponse, {}, 0, {}}; }
    static AIProviderError transport(QString description) { return {Kind::transport, {}, 0, std::move(description)}; }

    [[nodiscard]] QString errorDescription() const;
    // What the log may say: the description without the reply body, which can
    // quote the request back.
    [[nodiscard]] QString logDescription() const;

    // The same error with every occurrence of `secret` in its text masked: a
    // service may echo the key it was sent, and the text reaches the screen and
    // the journal.
    [[nodiscard]] AIProviderError scrubbed(const QString &secret) const;
};
