#include "Fuzz/FuzzTarget.h"
#include "Services/AI/AIChatClients.h"

// A Gemini generateContent answer: the body of a 200 answer, and of an error
// status, whose text is shown (with the key scrubbed from it).
CORVANE_FUZZ_TARGET(gemini_answer)
{
    for (const int status : {200, 400}) {
        const ChatOutcome outcome = GeminiClient::answer({status, data, {}});
        if (const auto *error = std::get_if<AIProviderError>(&outcome))
            (void)error->scrubbed(QStringLiteral("AIza-fuzz-key")).errorDescription();
    }
}
