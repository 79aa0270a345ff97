#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// One reader of outside input, driven with arbitrary bytes. A target is written once:
//
//     CORVANE_FUZZ_TARGET(lrc_lyrics)
//     {
//         LyricsParser::parseLrc(QString::fromUtf8(data));
//     }
//
// where `data` is a QByteArray holding the input. In the libFuzzer build
// (CORVANE_FUZZ_LIBFUZZER) each target file becomes a program of its own; in the
// normal test program every target is registered by name, and FuzzReplayTest feeds
// it the files under tests/data/fuzz/<name>/ (the seeds and every input that
// ever crashed), so a fixed crash stays fixed without clang.
namespace corvane::fuzz {

using Target = std::function<void(const QByteArray &)>;

inline std::map<std::string, Target> &registry()
{
    static std::map<std::string, Target> targets;
    return targets;
}

struct Registration {
    Registration(const char *name, Target target) { registry().emplace(name, std::move(target)); }
};

// Readers use Qt's text, image and font machinery: the fuzzing programs run
// inside an offscreen application as the tests do.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "corvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace corvane::fuzz

#ifdef CORVANE_FUZZ_LIBFUZZER
#define CORVANE_FUZZ_TARGET(name)                                                                                      \
    static void corvaneFuzz_##name(const QByteArray &data);                                                            \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        qSetMessagePattern(QStringLiteral("%{message}"));                                                              \
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {                       \
            if (type == QtFatalMsg)                                                                                    \
                abort();                                                                                               \
        });                                                                                                            \
        corvane::fuzz::ensureApplication();                                                                            \
        return 0;                                                                                                      \
    }                                                                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)                                           \
    {                                                                                                                  \
        corvaneFuzz_##name(                                                                                            \
            QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size)));             \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void corvaneFuzz_##name(const QByteArray &data)
#else
#define CORVANE_FUZZ_TARGET(name)                                                                                      \
    static void corvaneFuzz_##name(const QByteArray &data);                                                            \
    static const corvane::fuzz::Registration corvaneFuzzRegistration_##name(#name, corvaneFuzz_##name);                \
    static void corvaneFuzz_##name(const QByteArray &data)
#endif
