#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AIChatEngine;

// The AI key section of the settings page: one row per provider with its masked
// key, its models and its last result line; saving, clearing and testing a key.
// What the user types stays in the row's field until a save succeeds: a save the
// key file refuses says so on the row and keeps the text, so nothing typed is lost
// and nothing unsaved reads as configured. A test uses the saved key.
class AIProviderKeysSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AIChatEngine *engine READ engine WRITE setEngine NOTIFY engineChanged REQUIRED)
    // The providers' raw values in order. Fixed, so the rows (and what is typed
    // in their fields) stay when one row's state changes.
    Q_PROPERTY(QStringList providers READ providers CONSTANT)
    // Counts the changes of the rows' state; a row reads row() again on each.
    Q_PROPERTY(int revision READ revision NOTIFY rowsChanged)
    // The provider whose test was started last and has not ended; empty when none.
    Q_PROPERTY(QString testing READ testing NOTIFY rowsChanged)
    // The note under the heading: where the keys are kept (the folder this run
    // really uses) and what answers without a key.
    Q_PROPERTY(QString storageNote READ storageNote NOTIFY engineChanged)

public:
    explicit AIProviderKeysSectionModel(QObject *parent = nullptr);

    [[nodiscard]] AIChatEngine *engine() const { return m_engine; }
    void setEngine(AIChatEngine *engine);
    [[nodiscard]] static QStringList providers();
    [[nodiscard]] int revision() const { return m_revision; }
    // {raw, name, accent, placeholder, docsURL, hasKey, masked, models, result, resultOk}.
    Q_INVOKABLE QVariantMap row(const QString &provider) const;
    [[nodiscard]] QString testing() const { return m_testing; }
    [[nodiscard]] QString storageNote() const;

    // Stores the text as the provider's key (blank removes it). True when the key
    // file took it: the field may then be emptied.
    Q_INVOKABLE bool save(const QString &provider, const QString &text);
    Q_INVOKABLE void clear(const QString &provider);
    Q_INVOKABLE void test(const QString &provider);

Q_SIGNALS:
    void engineChanged();
    void rowsChanged();

private:
    void touch();
    void setResult(const QString &provider, const QString &text);

    QPointer<AIChatEngine> m_engine;
    QHash<QString, QString> m_results;
    QString m_testing;
    int m_revision = 0;
};
