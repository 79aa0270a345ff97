#include "Views/Shortcuts/ShortcutsViewModel.h"

#include "Foundation/Text/DisplayPath.h"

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
             item.source == QLatin1String("cli") ? QStringLiteral("系统快捷指令") : QStringLiteral("本地文件")},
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
    if (m_available.isEmpty())
        return QStringLiteral("—");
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

bool ShortcutsViewModel::openFolder()
{
    const ShortcutTool tool;
    return tool.ensureFolder() && QDesktopServices::openUrl(QUrl::fromLocalFile(tool.folder()));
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
