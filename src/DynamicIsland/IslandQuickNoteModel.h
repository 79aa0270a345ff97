#pragma once

#include "DynamicIsland/RichNoteEditorContext.h"
#include "Services/QuickNote/QuickNoteRichText.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The quick note card's passing state: its copy of the note, the load flag and
// the copy, save and clear-confirmation flashes. Every change of the note goes
// straight to the settings store, whose delayed save writes it; the card's
// going away writes it at once. One per card instance.
class IslandQuickNoteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(RichNoteEditorContext *context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY noteChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY noteChanged)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY noteChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY noteChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY flashesChanged)
    Q_PROPERTY(bool savedFlash READ savedFlash NOTIFY flashesChanged)
    Q_PROPERTY(bool copiedFlash READ copiedFlash NOTIFY flashesChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear NOTIFY flashesChanged)
    Q_PROPERTY(Status status READ status NOTIFY flashesChanged)
    Q_PROPERTY(QString savedAtText READ savedAtText NOTIFY flashesChanged)

public:
    // The header's status, the first that applies.
    enum Status { None, Saved, Copied, SavedAt };
    Q_ENUM(Status)

    static constexpr std::chrono::milliseconds flashDuration{1200};
    static constexpr std::chrono::milliseconds clearArmDuration{2000};

    explicit IslandQuickNoteModel(QObject *parent = nullptr);
    ~IslandQuickNoteModel() override;

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    [[nodiscard]] RichNoteEditorContext *context() const { return m_context; }
    void setContext(RichNoteEditorContext *context);

    [[nodiscard]] const QuickNoteRichText &note() const { return m_note; }
    [[nodiscard]] QString plainText() const { return m_note.plainText(); }
    [[nodiscard]] int characterCount() const;
    [[nodiscard]] bool placeholderShown() const { return plainText().trimmed().isEmpty(); }
    [[nodiscard]] bool canCopy() const { return !plainText().isEmpty(); }
    [[nodiscard]] bool canClear() const { return canCopy() || m_confirmClear; }
    [[nodiscard]] bool savedFlash() const { return m_savedFlash; }
    [[nodiscard]] bool copiedFlash() const { return m_copiedFlash; }
    [[nodiscard]] bool confirmClear() const { return m_confirmClear; }
    [[nodiscard]] Status status() const;
    [[nodiscard]] QString savedAtText() const;

    // The stored note into the editor, once per card.
    Q_INVOKABLE void load();
    // Plain text and RTF onto the clipboard.
    Q_INVOKABLE void copy();
    // The first tap arms, a second within 2 s empties the note.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void save();
    // The card leaves the strip: editing ends and the note is written now.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void appStateChanged();
    void contextChanged();
    void noteChanged();
    void flashesChanged();

private:
    void setNote(const QuickNoteRichText &note);
    void noteEdited();
    void setFlag(bool &flag, bool on);
    [[nodiscard]] AppSettings *settings() const { return m_appState ? &m_appState->settings() : nullptr; }

    QPointer<AppState> m_appState;
    QPointer<RichNoteEditorContext> m_context;
    QuickNoteRichText m_note;
    bool m_didLoadNote = false;
    bool m_savedFlash = false;
    bool m_copiedFlash = false;
    bool m_confirmClear = false;
    bool m_left = false;
};
