#include "Fuzz/FuzzTarget.h"
#include "Services/AI/AIChatClients.h"

// An OpenAI-compatible chat completion answer: the body of a 200 answer, and of
// an error status, whose text is shown (with the key scrubbed from it).
CORVANE_FUZZ_TARGET(openai_answer)
{
    for (const int status : {200, 429}) {
        const ChatOutcome outcome = OpenAICompatibleClient::answer({status, data, {}});
        if (const auto *error = std::get_if<AIProviderError>(&outcome))
            (void)error->scrubbed(QStringLiteral("sk-fuzz-key")).errorDescription();
    }
}
