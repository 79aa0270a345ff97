#include "Fuzz/FuzzStoredRecords.h"
#include "Fuzz/FuzzTarget.h"
#include "Models/StagedFile.h"

// The stored file shelf, read as the shelf store reads it at start: without
// touching the disk, then shown with its size text and extension.
CORVANE_FUZZ_TARGET(stored_shelf)
{
    const auto decode = [](const QJsonValue &v, QString *error) {
        bool needsDiskFacts = false;
        return StagedFile::fromStoredJson(v, error, &needsDiskFacts);
    };
    for (const StagedFile &file : corvane::fuzz::readStoredList<StagedFile>(data, decode).items) {
        (void)file.displaySize();
        (void)file.fileExtension();
        (void)StagedFile::displayName(file.path);
    }
}
