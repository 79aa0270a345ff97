#include "Services/Launcher/ShortcutsService.h"

#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Platform/DesktopEntries/DesktopEntry.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace ShortcutsService {

namespace {

const QString kCli = QStringLiteral("cli");
const QString kFilesystem = QStringLiteral("filesystem");

const QStringList &shortcutFolders()
{
    static const QStringList folders{
        QStringLiteral("/Library/Shortcuts"),
        QStringLiteral("/Library/Mobile Documents/iCloud~is~workflow~my~workflows/Documents"),
        QStringLiteral("/Library/Group Containers/group.is.workflow.my.workflows/Library/Shortcuts"),
    };
    return folders;
}

RunResult ran(const QString &named)
{
    return {true, QStringLiteral("已运行「") + named + QStringLiteral("」")};
}

RunResult handedToTheDesktop(const QString &named)
{
    return {true, QStringLiteral("已通过 URL Scheme 打开「") + named + QStringLiteral("」")};
}

} // namespace

Environment Environment::system()
{
    return Environment{
        [tool = ShortcutTool()](const QStringList &arguments) { return tool.invoke(arguments); },
        QDir::homePath(),
        &Clock::system(),
        [](const QUrl &url) { return QDesktopServices::openUrl(url); },
        [tool = ShortcutTool()](const QStringList &arguments, std::function<void(ProcessResult)> done) {
            if (arguments.size() == 2 && arguments.at(0) == QLatin1String("run"))
                return tool.start(arguments.at(1), std::move(done));
            const ProcessResult result = tool.invoke(arguments);
            QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
        },
        // Asked first: xdg-open starts for any scheme and reports success even
        // when no application takes the URL.
        DesktopEntry::hasDefaultHandler,
    };
}

Catalog::Catalog(Environment environment) : m_environment(std::move(environment)) {}

LoadResult Catalog::loadShortcuts(bool force)
{
    if (!force) {
        std::lock_guard lock(m_cacheLock);
        if (m_cached && m_environment.clock->monotonicMs() - m_cached->atMs < cacheLifetimeMs)
            return m_cached->result;
    }
    LoadResult result = loadShortcutsUncached();
    std::lock_guard lock(m_cacheLock);
    m_cached = Cached{result, m_environment.clock->monotonicMs()};
    return result;
}

void Catalog::loadShortcutsAsync(bool force, BackgroundWork::QoS qos, std::function<void(LoadResult)> completion)
{
    BackgroundWork::run(
        qos, [this, force] { return loadShortcuts(force); },
        [completion = std::move(completion)](LoadResult result) {
            if (completion)
                completion(std::move(result));
        });
}

LoadResult Catalog::loadShortcutsUncached() const
{
    const ProcessResult run = m_environment.runTool({QStringLiteral("list")});
    if (run.status == 0) {
        const QStringList names = listedNames(run.output);
        if (!names.isEmpty()) {
            LoadResult result;
            for (const QString &name : names)
                result.items.append({name, kCli});
            return result;
        }
    }
    LoadResult result;
    result.items = scanFilesystem();
    // An error text travels only when the tool itself failed: a listing that
    // worked and found nothing is the page's empty state, not an error.
    if (run.status != 0)
        result.errorDescription = formatError(run);
    result.usedFallback = result.items.isEmpty();
    return result;
}

QList<ShortcutItem> Catalog::scanFilesystem() const
{
    QSet<QString> names;
    const auto addName = [&names](const QString &name) {
        if (!name.isEmpty())
            names.insert(name);
    };
    QStringList folders;
    for (const QString &relative : shortcutFolders())
        folders << m_environment.homePath + relative;

    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QString lowered = walk.fileName().toLower();
            if (!lowered.endsWith(QLatin1String(".shortcut")) && !lowered.endsWith(QLatin1String(".wflow")))
                continue;
            QString name = walk.fileName();
            name.remove(QStringLiteral(".shortcut"), Qt::CaseInsensitive);
            name.remove(QStringLiteral(".wflow"), Qt::CaseInsensitive);
            addName(name);
        }
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (QString entry : entries) {
            if (entry.endsWith(QLatin1String(".shortcut")))
                addName(entry.remove(QStringLiteral(".shortcut")));
        }
    }
    for (const QString &folder : folders) {
        const QString dbPath = folder + QStringLiteral("/Shortcuts.sqlite");
        if (!QFileInfo(dbPath).isFile())
            continue;
        if (const auto peeked = peekSQLiteNames(dbPath))
            names.unite(*peeked);
    }

    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end(), scalarLess);
    QList<ShortcutItem> items;
    for (const QString &name : sorted)
        items.append({name, kFilesystem});
    return items;
}

RunResult Catalog::runShortcut(const QString &named) const
{
    const ProcessResult run = m_environment.runTool({QStringLiteral("run"), named});
    if (run.status == 0)
        return ran(named);
    const std::optional<QUrl> url = runUrl(named);
    if (url && hasUrlHandler(*url) && m_environment.openUrl(*url))
        return handedToTheDesktop(named);
    return {false, formatError(run)};
}

void Catalog::runShortcutAsync(const QString &named, std::function<void(RunResult)> completion) const
{
    const QStringList arguments{QStringLiteral("run"), named};
    auto done = [this, named, completion = std::move(completion)](const ProcessResult &run) {
        const auto report = [completion](const RunResult &result) {
            if (completion)
                completion(result);
        };
        if (run.status == 0)
            return report(ran(named));
        const std::optional<QUrl> url = runUrl(named);
        if (!url)
            return report({false, formatError(run)});
        // The lookup may block on the desktop's caches: on the pool. The URL is
        // handed over on this thread.
        BackgroundWork::run(
            BackgroundWork::QoS::userInitiated, [this, url = *url] { return hasUrlHandler(url); },
            [this, named, run, url = *url, report](bool handled) {
                if (handled && m_environment.openUrl(url))
                    return report(handedToTheDesktop(named));
                report({false, formatError(run)});
            });
    };
    if (m_environment.startTool)
        return m_environment.startTool(arguments, std::move(done));
    QTimer::singleShot(0, [this, arguments, done = std::move(done)] { done(m_environment.runTool(arguments)); });
}

std::optional<QUrl> Catalog::runUrl(const QString &named)
{
    // The query-allowed set: unreserved characters plus sub-delimiters, ':', '@', '/' and '?'.
    const QByteArray encoded = QUrl::toPercentEncoding(named, "!$&'()*+,;=:@/?");
    const QUrl url(QLatin1String(runURLPrefix) + QString::fromLatin1(encoded), QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

bool Catalog::hasUrlHandler(const QUrl &url) const
{
    return !m_environment.hasUrlHandler || m_environment.hasUrlHandler(url.scheme());
}

Catalog &shared()
{
    static Catalog catalog(Environment::system());
    return catalog;
}

LoadResult loadShortcuts(bool force)
{
    return shared().loadShortcuts(force);
}

void loadShortcutsAsync(bool force, BackgroundWork::QoS qos, std::function<void(LoadResult)> completion)
{
    shared().loadShortcutsAsync(force, qos, std::move(completion));
}

RunResult runShortcut(const QString &named)
{
    return shared().runShortcut(named);
}

void runShortcutAsync(const QString &named, std::function<void(RunResult)> completion)
{
    shared().runShortcutAsync(named, std::move(completion));
}

QString formatError(const ProcessResult &result)
{
    QString detail = UnicodeText::trimmed(result.errorOutput);
    if (detail.isEmpty())
        detail = UnicodeText::trimmed(result.output);
    if (detail.isEmpty())
        detail = QStringLiteral("没有输出任何说明，可在终端里运行它查看原因。");
    return QStringLiteral("执行失败(状态码: ") + QString::number(result.status) + QStringLiteral(")\n") + detail;
}

QStringList listedNames(const QString &output)
{
    QStringList names;
    for (const QStringView piece : UnicodeText::splitLines(output)) {
        const QString name = UnicodeText::trimmed(piece);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

std::optional<QSet<QString>> peekSQLiteNames(const QString &dbPath)
{
    QFile file(dbPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= 100)
        return std::nullopt;

    QSet<QString> names;
    const auto examine = [&names](QByteArrayView run) {
        if (run.size() < 4 || run.size() > 80)
            return;
        const std::optional<QString> decoded = UnicodeText::decodedUtf8(run);
        if (!decoded)
            return;
        const QString &text = *decoded;
        const QList<uint> scalars = text.toUcs4();
        if (std::none_of(scalars.cbegin(), scalars.cend(), [](uint c) { return QChar::isLetter(char32_t(c)); }))
            return;
        for (const char *banned : {"sqlite", "CREATE", "/", "http"})
            if (text.contains(QLatin1String(banned)))
                return;
        if (text.startsWith(QLatin1Char('Z')))
            return;
        names.insert(text);
    };

    qsizetype runStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x20 || byte == 0x7F) {
            examine(QByteArrayView(bytes).sliced(runStart, i - runStart));
            runStart = i + 1;
        }
    }
    // A run still open at the end of the file is cut off, not a name.

    if (names.isEmpty())
        return std::nullopt;
    if (names.size() > 80) {
        QStringList sorted(names.cbegin(), names.cend());
        std::sort(sorted.begin(), sorted.end(), scalarLess);
        sorted.resize(40);
        return QSet<QString>(sorted.cbegin(), sorted.cend());
    }
    return names;
}

bool scalarLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

} // namespace ShortcutsService
