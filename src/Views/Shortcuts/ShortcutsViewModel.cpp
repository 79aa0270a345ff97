#include "Views/Shortcuts/ShortcutsViewModel.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Text/DisplayPath.h"
#include "Platform/DesktopEntries/DesktopEntry.h"

#include <QDesktopServices>
#include <QUrl>

ShortcutsViewModel::ShortcutsViewModel(QObject *parent) : QObject(parent)
{
    connect(this, &ShortcutsViewModel::chosenNamesChanged, this, &ShortcutsViewModel::rowsChanged);
}

ShortcutsService::Catalog &ShortcutsViewModel::catalog() const
{
    return m_catalog ? *m_catalog : ShortcutsService::shared();
}

void ShortcutsViewModel::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &AppSettings::islandShortcutNamesChanged, this, &ShortcutsViewModel::chosenNamesChanged);
    Q_EMIT settingsChanged();
    Q_EMIT chosenNamesChanged();
}

QStringList ShortcutsViewModel::chosenNames() const
{
    return m_settings ? m_settings->islandShortcutNames() : QStringList();
}

void ShortcutsViewModel::setChosenNames(const QStringList &names)
{
    if (m_settings)
        m_settings->setIslandShortcutNames(names);
}

QVariantList ShortcutsViewModel::rows() const
{
    const QStringList chosen = chosenNames();
    QVariantList out;
    for (qsizetype i = 0; i < m_available.size(); ++i) {
        const ShortcutItem &item = m_available.at(i);
        out.append(QVariantMap{
            {QStringLiteral("key"), QString::number(i) + QLatin1Char('|') + item.name},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("sourceLabel"),
             item.source == QLatin1String("cli") ? QStringLiteral("我的脚本") : QStringLiteral("本地文件")},
            {QStringLiteral("chosen"), chosen.contains(item.name)},
            // Every row but the last by position: a repeated name is still its own row.
            {QStringLiteral("divider"), i + 1 < m_available.size()},
        });
    }
    return out;
}

QString ShortcutsViewModel::runMessageFirstLine() const
{
    const QString message = runMessage();
    const qsizetype lineBreak = message.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? message : message.left(lineBreak);
}

QString ShortcutsViewModel::sourceHint() const
{
    // With nothing listed the scripts folder is still where the list comes from.
    if (m_available.isEmpty())
        return QStringLiteral("快捷指令文件夹");
    const QString &source = m_available.first().source;
    if (source == QLatin1String("cli"))
        return QStringLiteral("快捷指令文件夹");
    if (source == QLatin1String("filesystem"))
        return QStringLiteral("本机 Shortcuts 目录");
    return source;
}

QString ShortcutsViewModel::folder()
{
    return DisplayPath::forDisplay(ShortcutTool::defaultFolder());
}

void ShortcutsViewModel::openFolder()
{
    enum class Outcome { open, noFolder, noFileManager };
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated,
        [] {
            const ShortcutTool tool;
            if (!tool.ensureFolder())
                return Outcome::noFolder;
            // xdg-open starts, and reports success, even where nothing opens folders.
            return DesktopEntry::hasFolderHandler() ? Outcome::open : Outcome::noFileManager;
        },
        [this](Outcome outcome) {
            const QString folder = ShortcutTool::defaultFolder();
            QString message;
            if (outcome == Outcome::noFolder)
                message = QStringLiteral("没能建立快捷指令文件夹 %1：请确认你对自己的数据文件夹有写入权限。")
                              .arg(DisplayPath::forDisplay(folder));
            else if (outcome == Outcome::noFileManager || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
                message = QStringLiteral(
                              "没有找到能打开文件夹的文件管理器。快捷指令文件夹在 %1，可以在终端里进入它放入脚本。")
                              .arg(DisplayPath::forDisplay(folder));
            if (message != m_openFolderMessage) {
                m_openFolderMessage = message;
                Q_EMIT openFolderMessageChanged();
            }
        });
}

void ShortcutsViewModel::refresh(bool force)
{
    m_isLoading = true;
    m_loadError.reset();
    Q_EMIT isLoadingChanged();
    Q_EMIT loadErrorChanged();
    catalog().loadShortcutsAsync(force, BackgroundWork::QoS::userInitiated,
                                 [self = QPointer(this)](const ShortcutsService::LoadResult &result) {
                                     if (!self)
                                         return;
                                     self->m_available = result.items;
                                     self->m_loadError = result.errorDescription;
                                     self->m_isLoading = false;
                                     Q_EMIT self->rowsChanged();
                                     Q_EMIT self->loadErrorChanged();
                                     Q_EMIT self->isLoadingChanged();
                                 });
}

void ShortcutsViewModel::run(const QString &name)
{
    catalog().runShortcutAsync(name, [self = QPointer(this)](const ShortcutsService::RunResult &result) {
        if (!self)
            return;
        self->m_runMessage = result.message;
        Q_EMIT self->runMessageChanged();
    });
}

void ShortcutsViewModel::toggle(const QString &name)
{
    QStringList names = chosenNames();
    if (names.contains(name)) {
        names.removeAll(name);
        setChosenNames(names);
    } else if (names.size() < maxChosen) {
        names.append(name);
        setChosenNames(names);
    }
}

void ShortcutsViewModel::remove(const QString &name)
{
    QStringList names = chosenNames();
    names.removeAll(name);
    setChosenNames(names);
}

void ShortcutsViewModel::loadIntoIsland()
{
    catalog().loadShortcutsAsync(false, BackgroundWork::QoS::userInitiated,
                                 [self = QPointer(this)](const ShortcutsService::LoadResult &result) {
                                     if (!self || result.items.isEmpty())
                                         return;
                                     QStringList names;
                                     for (const ShortcutItem &item : result.items.mid(0, maxChosen))
                                         names.append(item.name);
                                     self->setChosenNames(names);
                                 });
}
