#pragma once

#include "Services/AI/AIModelCatalog.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The API key the user entered for each AI provider, kept in one JSON object
// ("openai", "gemini", "deepseek", "grok" to the key) in its own file,
// $XDG_DATA_HOME/corvane/ai-api-keys.json, never in the preferences.
//
// The file is written whole on every change: a new file created 0600 in a 0700
// folder, synced, renamed into place. Permissions found looser at load are
// tightened. A file that cannot be read as such an object is moved aside (never
// overwritten: it may still hold the user's other keys) and the problem is
// published. A save that fails leaves the store as it was before it, so the key
// is not shown as configured, and publishes the problem. Keys are never logged.
//
// Used on the GUI thread only: the chat clients read a key there before their
// request starts.
class AISecretsStore : public QObject {
    Q_OBJECT
    // Raw values of the providers with a key, in catalog order. Published after
    // every save and delete, also when unchanged, so masked keys redraw.
    Q_PROPERTY(QStringList configuredProviders READ configuredProviderNames NOTIFY configuredProvidersChanged)
    // The last problem with the key file in Chinese, for the settings page; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    static inline const QString kFileName = QStringLiteral("ai-api-keys.json");
    // Far above four keys; a larger file is not ours.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;
    // Shorter keys are not shown in part: four characters at each end would be most of them.
    static constexpr int kMaskMinimumCharacters = 16;

    // $XDG_DATA_HOME/corvane.
    [[nodiscard]] static QString standardFolder();

    // Reads <folder>/ai-api-keys.json. An empty folder means no location: the
    // keys then live in memory only (tests of other parts use this).
    explicit AISecretsStore(const QString &folder, QObject *parent = nullptr);

    [[nodiscard]] QString filePath() const;
    // Where the key file lives; empty when the keys live in memory only.
    [[nodiscard]] const QString &folder() const { return m_folder; }
    [[nodiscard]] const QSet<AIProviderID> &configuredProviders() const { return m_configured; }
    [[nodiscard]] QStringList configuredProviderNames() const;
    [[nodiscard]] QString problem() const { return m_problem; }

    [[nodiscard]] bool hasKey(AIProviderID provider) const { return m_configured.contains(provider); }
    // The stored key; none when there is no entry or it is empty.
    [[nodiscard]] std::optional<QString> apiKey(AIProviderID provider) const;
    // "sk-a••••wxyz" for keys of at least 16 characters, "已保存" for shorter ones,
    // none without a key.
    [[nodiscard]] std::optional<QString> maskedKey(AIProviderID provider) const;

    // Stores the trimmed text as the provider's key; an empty or blank text
    // removes it. Returns false when the file could not be written (the store
    // then keeps what it had).
    bool saveKey(const QString &text, AIProviderID provider);
    bool deleteKey(AIProviderID provider);

    // The text with every stored key replaced by "••••".
    [[nodiscard]] QString scrub(QString text) const;

Q_SIGNALS:
    void configuredProvidersChanged();
    void problemChanged();

private:
    void load();
    bool persist(const QMap<QString, QString> &next);
    void refreshConfigured();
    void setProblem(const QString &problem);

    QString m_folder;
    QMap<QString, QString> m_cache; // every member of the file, also names that are no provider
    QSet<AIProviderID> m_configured;
    QString m_problem;
    // False when an unreadable file could not be moved aside: writing would destroy it.
    bool m_writable = true;
};
