#include "Fuzz/FuzzStoredRecords.h"
#include "Fuzz/FuzzTarget.h"
#include "Models/AIChatSession.h"

// The stored chat sessions (messages, their attachments and action cards), as
// the chat engine reads them at start.
CORVANE_FUZZ_TARGET(stored_chat_sessions)
{
    (void)corvane::fuzz::readStoredList<AIChatSession>(data);
}
