// quorvel-bridge MODE [ARGUMENT]
//   loop  print the chosen player's record now and on every change; read command lines on stdin
//   get   print the current record (or NIL) once
//   WORD  run one command word (play, pause, toggle_play_pause, next_track, set_time SECONDS, ...)
// Records are one JSON object a line, or NIL when no player has anything.

#include "HelperBridge.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char *setterEnvironment(const QString &word)
{
    if (word == QLatin1String("set_time"))
        return "MEDIAREMOTE_SET_TIME";
    if (word == QLatin1String("set_shuffle_mode"))
        return "MEDIAREMOTE_SET_SHUFFLE_MODE";
    if (word == QLatin1String("set_repeat_mode"))
        return "MEDIAREMOTE_SET_REPEAT_MODE";
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // End with the application: the kernel makes the parent's pidfd readable when
    // the process (not merely the thread that started us) is gone. A parent that
    // died before the pidfd was open shows as a new parent.
    const pid_t parent = getppid();
    const int parentFd = int(syscall(SYS_pidfd_open, parent, 0));
    if (getppid() != parent)
        return 0;

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: quorvel-bridge loop|get|COMMAND [ARGUMENT]\n");
        return 2;
    }
    const QString mode = args.at(1);

    // Without pidfds (kernels before 5.3) the kernel's signal on the death of the
    // starting thread stands in.
    std::optional<QSocketNotifier> parentGone;
    if (parentFd >= 0) {
        parentGone.emplace(parentFd, QSocketNotifier::Read);
        QObject::connect(&*parentGone, &QSocketNotifier::activated, [] {
            std::fprintf(stderr, "Parent process died, terminating\n");
            std::exit(0);
        });
    } else {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            return 0;
    }

    HelperBridge bridge;
    if (mode == QLatin1String("loop")) {
        bridge.startLoop();
        return app.exec();
    }
    if (mode == QLatin1String("get")) {
        bridge.printOnce();
        return 0;
    }
    std::optional<QString> argument;
    if (args.size() >= 3)
        argument = args.at(2);
    else if (const char *name = setterEnvironment(mode); name && qEnvironmentVariableIsSet(name))
        argument = qEnvironmentVariable(name);
    const HelperBridge::CommandResult result = bridge.runCommand(mode, argument);
    switch (result) {
    case HelperBridge::CommandResult::done:
        return 0;
    case HelperBridge::CommandResult::unknownWord:
        std::fprintf(stderr, "Unknown command: %s\n", mode.toUtf8().constData());
        return 2;
    case HelperBridge::CommandResult::invalidArgument:
    case HelperBridge::CommandResult::notANumber:
        std::fprintf(stderr, "%s\n",
                     HelperBridge::refusal(result, mode, argument.value_or(QString())).toUtf8().constData());
        return 2;
    }
    return 2;
}
