#include "Fuzz/FuzzStoredRecords.h"
#include "Fuzz/FuzzTarget.h"
#include "Models/PomodoroTask.h"

// The stored focus tasks, as the focus engine reads them at start.
CORVANE_FUZZ_TARGET(stored_focus_tasks)
{
    (void)corvane::fuzz::readStoredList<PomodoroTask>(data);
}
