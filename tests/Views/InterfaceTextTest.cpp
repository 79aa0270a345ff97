#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The string literals of every view the application ships, by file.
QList<std::pair<QString, QStringList>> shippedViewTexts()
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QList<std::pair<QString, QStringList>> files;
    QDirIterator walk(QStringLiteral(":/qt/qml/Corvane"), {QStringLiteral("*.qml")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList texts;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            for (auto match = literal.globalMatch(line); match.hasNext();)
                texts << match.next().captured(1);
        }
        files.append({path, texts});
    }
    return files;
}

// No view says what the program does not do here, or names what exists only on
// another platform. Each row is a phrase that once did, and why it is wrong.
TEST(InterfaceText, NoViewPromisesWhatTheProgramDoesNotDo)
{
    const struct {
        const char *phrase;
        const char *why;
    } rows[] = {
        {"默认均为关闭", "three music sources are on by default"},
        {"定时回拉", "no timer syncs the todos"},
        {"带回来", "calendar changes are never read back"},
        {"要不要导入", "the first sync imports without asking"},
        {"需要重启应用", "access is a folder's permissions, read at once"},
        {"权限管理", "there is no such page"},
        {"Application Support", "the key folder is the XDG data folder"},
        {".local/share/corvane", "the key folder follows XDG_DATA_HOME"},
        {"隔空投送", "the drop box only stages files"},
        {"拖到这里发送", "the drop box only stages files"},
        {"文稿", "the XDG documents folder is 文档"},
        {"菜单栏", "the icon lives in the system tray"},
        {"Apple Music", "no such player here"},
        {"Safari", "no such browser here"},
        {"打开 Music", "no such player here"},
        {"Search...", "English placeholder"},
        {"Stub", "English word for the demo replies"},
        {" Preview", "English caption"},
        {"Weather via", "English attribution"},
        {"macOS", "another platform"},
    };
    const auto files = shippedViewTexts();
    ASSERT_GT(files.size(), 50) << "the views are not in the resources";
    for (const auto &[path, texts] : files)
        for (const QString &text : texts)
            for (const auto &row : rows)
                EXPECT_FALSE(text.contains(QString::fromUtf8(row.phrase)))
                    << path.toStdString() << ": \"" << text.toStdString() << "\" (" << row.why << ")";
}

} // namespace
