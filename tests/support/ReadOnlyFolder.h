#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <utility>

// A folder that refuses every write, the superuser's too, as a read-only mount
// or a disk the kernel remounted read-only does; it takes writes again on
// release() or when this goes.
//
// Permission bits do not bind the superuser, so for it the folder is bound over
// itself read-only. That mount must go with the test whatever ends it, so it is
// made in a mount namespace of the test's own: the test body asks inHere()
// first, which for the superuser runs this test again in a fresh process (the
// same test program, filtered to this test) in a private mount namespace,
// reports that run's outcome as this test's, and returns false: the body then
// returns. For anyone else inHere() is true at once, and the folder and the
// folders in it lose their write permission.
//
//   TEST(Calendars, KeepsAChangeTheFolderCannotTake)
//   {
//       if (!ReadOnlyFolder::inHere())
//           return;
//       ReadOnlyFolder readOnly(root);
//       ASSERT_TRUE(readOnly.refusesWrites());
//       ...                                    // writes fail
//       readOnly.release();
//       ...                                    // writes work
//   }
class ReadOnlyFolder {
public:
    // Whether the test body goes on in this process. Skips the test where the
    // superuser may not make a mount namespace.
    [[nodiscard]] static bool inHere();

    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Checked by trying: a new file cannot be made in the folder.
    [[nodiscard]] bool refusesWrites() const;
    void release();

private:
    QString m_path;
    bool m_mounted = false;
    QList<std::pair<QByteArray, mode_t>> m_modes; // folders and their modes before
};
