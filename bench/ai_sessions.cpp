// Cost of keeping a long chat history: 100 sessions of 100 messages each (about
// 4 MB of JSON), saved whole on every answer and read session by session at start.
#include "Foundation/Runtime/Clock.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/AIChatEngine.h"
#include "Stores/StoredArray.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSessions = 100;
constexpr int kMessages = 100;
const QString kSessionsKey = QStringLiteral("tulnar.ai.sessions");

QList<AIChatSession> history()
{
    QList<AIChatSession> sessions;
    const QString sentence = QStringLiteral("这是一条用于测量的聊天消息，包含中文、English words 和一些数字 12345。");
    for (int s = 0; s < kSessions; ++s) {
        AIChatSession session;
        session.title = QStringLiteral("会话 %1").arg(s);
        session.messages = AIChatEngine::defaultMessages(QDateTime::currentDateTimeUtc());
        for (int m = 1; m < kMessages; ++m) {
            ChatMessage message;
            message.role = m % 2 ? QStringLiteral("user") : QStringLiteral("assistant");
            message.content = sentence.repeated(m % 2 ? 1 : 6); // answers are longer
            message.modelName = QStringLiteral("DeepSeek V4 Flash");
            if (m % 10 == 0) {
                AIActionCard card;
                card.title = QStringLiteral("待办清单");
                card.summary = QStringLiteral("共 2 项");
                card.payloadJSON = QStringLiteral(R"({"items":[{"title":"买菜"},{"title":"做饭"}]})");
                message.actionCard = card;
            }
            session.messages.append(message);
        }
        sessions.append(session);
    }
    return sessions;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferencesDomain> domain = std::make_unique<PreferencesDomain>(dir.path());
    AISecretsStore secrets{QString()};

    Fixture()
    {
        StoredArray::save(*domain, kSessionsKey, history());
        domain->flush();
    }
    std::unique_ptr<AIChatEngine> engine()
    {
        AIChatEngineEnvironment env;
        env.secrets = &secrets;
        env.defaults = domain.get();
        env.clock = &Clock::system();
        return std::make_unique<AIChatEngine>(std::move(env));
    }
};

// One full save as an answer arrives: encode every session and hand the data to
// the preferences (the file itself is written off the GUI thread).
void BM_FullSaveOnGuiThread(benchmark::State &state)
{
    Fixture f;
    auto engine = f.engine();
    const QList<ChatMessage> messages = engine->messages();
    for (auto _ : state)
        engine->setMessages(messages);
    state.counters["bytes"] = double(f.domain->storedObject(kSessionsKey).toByteArray().size());
}
BENCHMARK(BM_FullSaveOnGuiThread)->Unit(benchmark::kMillisecond);

// The same save until the preferences file has been replaced on disk.
void BM_FullSaveUntilWritten(benchmark::State &state)
{
    Fixture f;
    auto engine = f.engine();
    const QList<ChatMessage> messages = engine->messages();
    for (auto _ : state) {
        engine->setMessages(messages);
        f.domain->flush();
    }
}
BENCHMARK(BM_FullSaveUntilWritten)->Unit(benchmark::kMillisecond);

// Building the engine over the stored history: every session decoded on its own.
void BM_LoadAtStart(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        auto engine = f.engine();
        benchmark::DoNotOptimize(engine->sessions().size());
        if (engine->sessions().size() != kSessions)
            state.SkipWithError("sessions lost");
    }
}
BENCHMARK(BM_LoadAtStart)->Unit(benchmark::kMillisecond);

// A restart: the preferences file read from disk, then the engine built on it.
void BM_LoadFromDisk(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        f.domain = std::make_unique<PreferencesDomain>(f.dir.path());
        auto engine = f.engine();
        benchmark::DoNotOptimize(engine->sessions().size());
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
