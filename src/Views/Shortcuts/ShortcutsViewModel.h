#pragma once

#include "Services/Launcher/ShortcutsService.h"
#include "Stores/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The shortcuts page and the island shortcuts card over the shortcuts service:
// the last listing, its error, the message of the last run to finish, and the
// names chosen for the island (at most two from the page). Runs are
// asynchronous processes with a deadline; several may overlap and the one that
// finishes last leaves its message.
class ShortcutsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // One row per listed item, keyed by position and name (names may repeat):
    // {key, name, sourceLabel, chosen, divider}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int availableCount READ availableCount NOTIFY rowsChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(bool hasLoadError READ hasLoadError NOTIFY loadErrorChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString runMessage READ runMessage NOTIFY runMessageChanged)
    Q_PROPERTY(bool hasRunMessage READ hasRunMessage NOTIFY runMessageChanged)
    // What fits the card's one line: the message up to its first line break.
    Q_PROPERTY(QString runMessageFirstLine READ runMessageFirstLine NOTIFY runMessageChanged)
    Q_PROPERTY(QString sourceHint READ sourceHint NOTIFY rowsChanged)
    Q_PROPERTY(QStringList chosenNames READ chosenNames NOTIFY chosenNamesChanged)
    // Where the user puts the scripts that are listed here, as the page names it ("~/…").
    Q_PROPERTY(QString folder READ folder CONSTANT)
    // Why the last "open the folder" did not open it, with the folder's place; empty when it did.
    Q_PROPERTY(QString openFolderMessage READ openFolderMessage NOTIFY openFolderMessageChanged)

public:
    static constexpr int maxChosen = 2;

    explicit ShortcutsViewModel(QObject *parent = nullptr);

    // The shared catalog unless a test gives its own (it must outlive this object).
    void setCatalog(ShortcutsService::Catalog *catalog) { m_catalog = catalog; }

    [[nodiscard]] AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] int availableCount() const { return int(m_available.size()); }
    [[nodiscard]] QString loadError() const { return m_loadError.value_or(QString()); }
    [[nodiscard]] bool hasLoadError() const { return m_loadError.has_value(); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] QString runMessage() const { return m_runMessage.value_or(QString()); }
    [[nodiscard]] bool hasRunMessage() const { return m_runMessage.has_value(); }
    [[nodiscard]] QString runMessageFirstLine() const;
    [[nodiscard]] QString sourceHint() const;
    [[nodiscard]] QStringList chosenNames() const;
    [[nodiscard]] static QString folder();

    // Lists the shortcuts (from the service's 90 s cache unless forced); the
    // list shown stays until the new one arrives.
    Q_INVOKABLE void refresh(bool force);
    Q_INVOKABLE void run(const QString &name);
    // Adds a name for the island (refused silently beyond two) or removes every copy of it.
    Q_INVOKABLE void toggle(const QString &name);
    Q_INVOKABLE void remove(const QString &name);
    // The card's empty state: the first two listed names become the island's.
    Q_INVOKABLE void loadIntoIsland();
    // The empty state's button: makes the scripts folder when it is missing and
    // shows it in the file manager. Looks for one off the GUI thread; where the
    // folder cannot be made or nothing opens folders, `openFolderMessage` says so.
    Q_INVOKABLE void openFolder();
    [[nodiscard]] QString openFolderMessage() const { return m_openFolderMessage; }

Q_SIGNALS:
    void settingsChanged();
    void rowsChanged();
    void loadErrorChanged();
    void isLoadingChanged();
    void runMessageChanged();
    void chosenNamesChanged();
    void openFolderMessageChanged();

private:
    ShortcutsService::Catalog &catalog() const;
    void setChosenNames(const QStringList &names);

    QPointer<AppSettings> m_settings;
    ShortcutsService::Catalog *m_catalog = nullptr;
    QList<ShortcutItem> m_available;
    std::optional<QString> m_loadError;
    bool m_isLoading = false;
    std::optional<QString> m_runMessage;
    QString m_openFolderMessage;
};
