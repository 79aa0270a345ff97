#include "Fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Every fuzz target's seeds and kept crash inputs, replayed through the normal
// build: a reader that crashes, hangs or trips the sanitizers (scripts/test.sh
// asan) on one of them fails here.
namespace {

QDir corpusDir(const std::string &target)
{
    return QDir(QStringLiteral(CORVANE_TEST_DATA_DIR "/fuzz/") + QString::fromStdString(target));
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadWithoutFault)
{
    const auto &target = corvane::fuzz::registry().at(GetParam());
    const QDir dir = corpusDir(GetParam());
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no seeds in " << dir.path().toStdString();
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        SCOPED_TRACE(name.toStdString());
        target(file.readAll());
    }
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto &[name, target] : corvane::fuzz::registry())
        names.push_back(name);
    return names;
}

// A folder of inputs whose target was renamed or removed would silently stop
// being replayed.
TEST(FuzzCorpus, EveryFolderBelongsToATarget)
{
    const QDir root(QStringLiteral(CORVANE_TEST_DATA_DIR "/fuzz"));
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(corvane::fuzz::registry().count(folder.toStdString())) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
