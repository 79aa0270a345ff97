#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AIChatEngine;
class AppState;

// The island AI panel's state and actions over the chat engine: the sessions,
// the visible messages with their action cards, the work-action chips, the model
// menu, the composer's draft with the file and weather context that go with it,
// and the short toast after a card is applied. Made by the panel itself, so the
// draft and the toast start afresh whenever the panel is shown; everything else
// lives in the engine.
class IslandAIPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged REQUIRED)
    // Each {id, title, updated, active}, in the engine's order.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    // The active session's messages without the system ones, each {id, isUser,
    // content, attachments, card}; card is null or {kind, title, summary,
    // applied, action, drafts}.
    Q_PROPERTY(QVariantList messages READ messages NOTIFY messagesChanged)
    // Each {raw, title, icon, selected}, in the chips' order.
    Q_PROPERTY(QVariantList workActions READ workActions NOTIFY workActionChanged)
    Q_PROPERTY(QString promptHint READ promptHint NOTIFY workActionChanged)
    // Each {name, models: [{id, name, selected, hasKey}]}, one per provider.
    Q_PROPERTY(QVariantList modelMenu READ modelMenu NOTIFY modelChanged)
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelChanged)
    Q_PROPERTY(QString providerName READ providerName NOTIFY modelChanged)
    Q_PROPERTY(QColor providerAccent READ providerAccent NOTIFY modelChanged)
    Q_PROPERTY(bool configured READ configured NOTIFY modelChanged)
    Q_PROPERTY(QString connectionLabel READ connectionLabel NOTIFY busyChanged)
    // A reply is awaited, or the file for the next message is still being read.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    // Whether send() would send now: the send button's and Return's one rule.
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    // The file summary action takes the first shelf file when the text asks for
    // the shelf: the composer names that file before anything leaves.
    Q_PROPERTY(bool wantsFileContext READ wantsFileContext NOTIFY fileContextChanged)
    Q_PROPERTY(QString fileToSend READ fileToSend NOTIFY fileContextChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    // The toast reports a failure (drawn in the error colour), not a result.
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged)

public:
    static constexpr int kToastMs = 2200;

    explicit IslandAIPanelModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);

    [[nodiscard]] QVariantList sessions() const;
    [[nodiscard]] QVariantList messages() const;
    [[nodiscard]] QVariantList workActions() const;
    [[nodiscard]] QString promptHint() const;
    [[nodiscard]] QVariantList modelMenu() const;
    [[nodiscard]] QString modelName() const;
    [[nodiscard]] QString providerName() const;
    [[nodiscard]] QColor providerAccent() const;
    [[nodiscard]] bool configured() const;
    [[nodiscard]] QString connectionLabel() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString lastError() const;
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] bool wantsFileContext() const;
    [[nodiscard]] QString fileToSend() const;
    [[nodiscard]] QString toast() const { return m_toast; }
    [[nodiscard]] bool toastIsError() const { return m_toastIsError; }
    // The toast's generation: a clearing timer only clears its own toast.
    [[nodiscard]] quint64 toastGeneration() const { return m_toastGeneration; }

    // Return in the field and the send button. A blank draft is cleared and
    // nothing is sent; while a reply is awaited nothing happens and the draft stays.
    Q_INVOKABLE void send();
    Q_INVOKABLE void createSession();
    Q_INVOKABLE void switchSession(const QString &id);
    Q_INVOKABLE void deleteSession(const QString &id);
    Q_INVOKABLE void setWorkAction(const QString &raw);
    Q_INVOKABLE void selectModel(const QString &id);
    // Applies the card of that message and shows the result as the toast.
    Q_INVOKABLE void applyCard(const QString &messageID);

    // The composer is a one-line field: a text of several lines (pasted) shows
    // its lines side by side, each break as a line separator, which the field
    // draws as a space; the draft keeps them as "\n", and so does the message.
    Q_INVOKABLE static QString composerLine(const QString &draft);
    Q_INVOKABLE static QString draftOf(const QString &composerLine);

    Q_INVOKABLE void showToast(const QString &text);
    // A failure the user met (an attachment that cannot be opened).
    Q_INVOKABLE void showErrorToast(const QString &text);
    // The toast timer's end: clears the toast only if it is still that generation's.
    void expireToast(quint64 generation);

    // "刚刚", "5 分钟前", "3 小时前", "昨天", "4 天前", else the day.
    [[nodiscard]] static QString relativeDate(const QDateTime &at, const QDateTime &now);

Q_SIGNALS:
    void appStateChanged();
    void sessionsChanged();
    void messagesChanged();
    void workActionChanged();
    void modelChanged();
    void busyChanged();
    void lastErrorChanged();
    void draftChanged();
    void canSendChanged();
    void fileContextChanged();
    void toastChanged();

private:
    [[nodiscard]] AIChatEngine *engine() const;
    void show(const QString &toast, bool error);
    void setPreparing(bool preparing);
    void sendNow(const QString &text, const std::optional<QString> &fileContext,
                 const std::optional<QString> &weatherContext);

    QPointer<AppState> m_appState;
    QString m_draft;
    // The shelf file is being read for the message just submitted.
    bool m_preparing = false;
    QString m_toast;
    bool m_toastIsError = false;
    quint64 m_toastGeneration = 0;
};
