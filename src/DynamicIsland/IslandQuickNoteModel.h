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
//
// A stored note longer than the editor takes (RichNoteDocument::maxLength) is
// too long to edit here: the card shows its beginning, read-only, says so, and
// hands the stored note back to the store as it was, so that every save writes
// it whole. Copy takes the whole note; clear empties it as usual.
class IslandQuickNoteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(RichNoteEditorContext *context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY noteChanged)
    // -1 while a long note is being counted.
    Q_PROPERTY(int characterCount READ characterCount NOTIFY noteChanged)
    Q_PROPERTY(bool tooLong READ tooLong NOTIFY noteChanged)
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

    // The note as the editor shows it: for a note too long, its beginning.
    [[nodiscard]] const QuickNoteRichText &note() const { return m_note; }
    // The whole note's text.
    [[nodiscard]] QString plainText() const { return m_tooLong ? m_whole : m_plain; }
    [[nodiscard]] int characterCount() const;
    [[nodiscard]] bool tooLong() const { return m_tooLong; }
    [[nodiscard]] bool placeholderShown() const { return QStringView(plainText()).trimmed().isEmpty(); }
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
    // `fromEditor`: the editor holds it already.
    void setNote(const QuickNoteRichText &note, bool fromEditor = false);
    void showInPart(const QString &whole, const std::optional<QByteArray> &rtf, const QuickNoteRichText &beginning);
    void noteEdited();
    void setFlag(bool &flag, bool on);
    [[nodiscard]] AppSettings *settings() const { return m_appState ? &m_appState->settings() : nullptr; }

    QPointer<AppState> m_appState;
    QPointer<RichNoteEditorContext> m_context;
    QuickNoteRichText m_note;
    QString m_plain; // m_note's text
    // A note too long for the editor, as stored, and its count once counted.
    bool m_tooLong = false;
    QString m_whole;
    std::optional<QByteArray> m_wholeRtf;
    qsizetype m_wholeCount = -1;
    quint64 m_countRequest = 0;
    bool m_didLoadNote = false;
    bool m_savedFlash = false;
    bool m_copiedFlash = false;
    bool m_confirmClear = false;
    bool m_left = false;
};
