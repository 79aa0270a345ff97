#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AIChatEngine;

// What the island's AI card shows of the chat engine, read afresh on each
// change: whether the selected model's provider has a key, the active session's
// title, the model and the work action, the last three messages as one-line
// snippets, and the number of sessions. The card changes nothing.
class IslandAIChatCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AIChatEngine *engine READ engine WRITE setEngine NOTIFY engineChanged REQUIRED)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(QString sessionTitle READ sessionTitle NOTIFY changed)
    Q_PROPERTY(QString modelName READ modelName NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(QString actionHint READ actionHint NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    // Each {id, role, label, snippet}: the last three messages that are not system ones.
    Q_PROPERTY(QVariantList recentMessages READ recentMessages NOTIFY changed)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY changed)

public:
    static constexpr int kShownMessages = 3;
    static constexpr int kSnippetCharacters = 44;

    explicit IslandAIChatCardModel(QObject *parent = nullptr);

    [[nodiscard]] AIChatEngine *engine() const { return m_engine; }
    void setEngine(AIChatEngine *engine);

    [[nodiscard]] bool hasKey() const;
    [[nodiscard]] QString sessionTitle() const;
    [[nodiscard]] QString modelName() const;
    [[nodiscard]] QString actionTitle() const;
    [[nodiscard]] QString actionHint() const;
    [[nodiscard]] bool isSending() const;
    [[nodiscard]] QVariantList recentMessages() const;
    [[nodiscard]] int sessionCount() const;

Q_SIGNALS:
    void engineChanged();
    void changed();

private:
    QPointer<AIChatEngine> m_engine;
};
