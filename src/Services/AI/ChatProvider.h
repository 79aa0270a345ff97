#pragma once

#include "Models/ChatMessage.h"
#include "Services/AI/AIModelCatalog.h"
#include "Services/AI/AIProviderError.h"

#include <QList>
#include <QString>

#include <functional>
#include <variant>

// The answer text, or why there is none.
using ChatOutcome = std::variant<QString, AIProviderError>;
using ChatCompletion = std::function<void(ChatOutcome)>;

// The chat back end: from a conversation and a model to the answer. The
// completion runs exactly once on the GUI thread (possibly before reply()
// returns), unless the provider is destroyed first. Only each message's role and
// content are read.
class ChatProvider {
public:
    virtual ~ChatProvider() = default;
    virtual void reply(const QList<ChatMessage> &messages, const AIModelDescriptor &model,
                       ChatCompletion completion) = 0;
};

// The offline stand-by answer given when the selected provider has no key: it
// echoes the last user message and tells where the key is set. Answers at once.
class StubChatProvider final : public ChatProvider {
public:
    void reply(const QList<ChatMessage> &messages, const AIModelDescriptor &model, ChatCompletion completion) override;
    [[nodiscard]] static QString answer(const QList<ChatMessage> &messages, const AIModelDescriptor &model);
};
