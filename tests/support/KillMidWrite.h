#pragma once

#include <QString>

#include <functional>
#include <optional>

// Kills a store's writer with SIGKILL at random moments while it writes, round
// after round, and lets the test read what the next start would find.
//
// The writer is the running test itself, started again as a fresh process (the
// same test program, filtered to the current test), so it has a real event loop
// and thread pools of its own rather than the copies fork() leaves behind. Its
// test body asks writer() first:
//
//   TEST(Store, SurvivesBeingKilledMidWrite)
//   {
//       if (const auto writer = KillMidWrite::writer()) {
//           Store store(writer->folder);              // loads state writer->start
//           writer->writeStates([&](qint64 state) {   // start+1, start+2, ...
//               store.change(state);                  // returns once it is on disk
//           });
//       }
//       QTemporaryDir dir;
//       const KillMidWrite::Summary summary = KillMidWrite::run(dir.path(), 12, [&](const KillMidWrite::Round &r) {
//           return stateFoundByANewStore(dir.path());   // checked against r.lastDone .. r.lastBegun
//       });
//       EXPECT_GE(summary.killedMidWrite, ...);
//   }
//
// The writer notes in memory it shares with the parent when it begins and ends
// each state, so the parent knows whether a kill landed inside a write and which
// states may be found. Noting never blocks: a writer that waited to report (a
// pipe the busy parent had not emptied) would be killed while waiting, outside
// any write.
namespace KillMidWrite {

// Given to the writer process.
struct Writer {
    QString folder;
    qint64 start = 0; // the state the folder holds

    // Calls write(state) for start+1, start+2, ... without end; write returns
    // once the state is on disk. Each call is reported as begun and done.
    [[noreturn]] void writeStates(const std::function<void(qint64 state)> &write) const;
};

// Set in the process started by run(); the test body then only writes.
[[nodiscard]] std::optional<Writer> writer();

// One round, after the kill.
struct Round {
    int number = 0;
    qint64 start = 0;     // the state the writer found
    qint64 lastDone = 0;  // the newest state the writer reported on disk
    qint64 lastBegun = 0; // the newest state it had begun to write
    bool killedMidWrite = false;

    // The states the next start may find: the last one done or the one being written.
    [[nodiscard]] bool allows(qint64 state) const { return state >= lastDone && state <= lastBegun; }
};

struct Summary {
    int rounds = 0;
    int killedMidWrite = 0;
};

// Where a kill is aimed, after the random delay: at a file's replacement in
// `folder` (which exists before the writer starts). Rounds take turns: one kills
// as a new entry appears there (the temporary file the new state goes to), the
// next as `fileName` is renamed into place, so kills land inside the file's
// replacement rather than wherever the writer happens to be.
struct Aim {
    QString fileName;
};

// Runs `rounds` rounds on `folder`: each starts the writer at the state found
// last (0 at first), kills it with SIGKILL at a random moment up to maxDelayMs
// after its first write began (and then, with an aim, at the next replacement of
// the file), and calls check(round). check reads the folder as the next start
// would and returns the state it found, or none when the folder could not be
// read as any state (it reports the failure itself); the rounds then stop.
// Failures of the writer itself (it did not start, or ended on its own) are
// reported as test failures.
Summary run(const QString &folder, int rounds, const std::function<std::optional<qint64>(const Round &)> &check,
            int maxDelayMs = 100, const std::optional<Aim> &aim = std::nullopt);

} // namespace KillMidWrite
