#pragma once

#include "Services/QuickNote/QuickNoteRichText.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QTextDocument;

// The quick note editor's context: it sits beside the TextEdit, follows its
// cursor and selection, reports whether it is being edited, answers which of
// bold, italic and underline is active and applies them, and pastes with the
// note's own rules. It keeps the note's character count as the text changes
// (each paragraph counted again only when it changed) and keeps the text within
// the editor's length (RichNoteDocument::maxLength). The card owns one per card
// instance.
class RichNoteEditorContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    // True while the text view has keyboard focus.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY styleStateChanged)
    Q_PROPERTY(bool italic READ italic NOTIFY styleStateChanged)
    Q_PROPERTY(bool underline READ underline NOTIFY styleStateChanged)
    // Shown, not edited: no typing, paste or style.
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    // Text was refused for the length, and the text is still as long as then.
    Q_PROPERTY(bool full READ full NOTIFY fullChanged)

public:
    enum Style { Bold, Italic, Underline };
    Q_ENUM(Style)

    explicit RichNoteEditorContext(QObject *parent = nullptr);

    [[nodiscard]] QQuickTextDocument *textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument *document);
    [[nodiscard]] QTextDocument *document() const;

    [[nodiscard]] int cursorPosition() const { return m_cursor; }
    [[nodiscard]] int selectionStart() const { return m_selectionStart; }
    [[nodiscard]] int selectionEnd() const { return m_selectionEnd; }
    void setCursorPosition(int position);
    void setSelectionStart(int position);
    void setSelectionEnd(int position);

    [[nodiscard]] bool editing() const { return m_editing; }
    void setEditing(bool editing);

    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool full() const;
    // The editor's text length in UTF-16 units, a line break one.
    [[nodiscard]] int length() const;
    // QuickNoteStats::characterCount of the editor's text.
    [[nodiscard]] qsizetype characterCount() const;

    [[nodiscard]] bool bold() const { return isActive(Bold); }
    [[nodiscard]] bool italic() const { return isActive(Italic); }
    [[nodiscard]] bool underline() const { return isActive(Underline); }
    // Whether the style holds at the selection, or at the insertion point.
    Q_INVOKABLE bool isActive(RichNoteEditorContext::Style style) const;
    // Applies the style to the selection, or, with nothing selected, to what is
    // typed next at the insertion point. Nothing happens when it already holds.
    Q_INVOKABLE void setStyle(RichNoteEditorContext::Style style, bool on);
    // Inserts the clipboard's text with bold, italic and underline only.
    Q_INVOKABLE void paste();

    // The editor's text as a note, and a new one for it (ignored when equal, so
    // the cursor stays where it is while typing).
    [[nodiscard]] QuickNoteRichText content() const;
    void setContent(const QuickNoteRichText &note);

Q_SIGNALS:
    void textDocumentChanged();
    void selectionChanged();
    void editingChanged();
    void styleStateChanged();
    void readOnlyChanged();
    void fullChanged();
    // The text or its formats changed by editing (not by setContent).
    void contentEdited();

private:
    struct PendingStyle {
        int position = 0;
        std::array<std::optional<bool>, 3> styles;
    };

    void contentsChange(int position, int removed, int added);
    void settleEdit();
    void refreshStyleState();
    [[nodiscard]] bool formatHas(Style style, int characterAfter) const;
    void insertSanitized(const QuickNoteRichText &note);
    void refuseText(int length);

    QPointer<QQuickTextDocument> m_textDocument;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    bool m_editing = false;
    std::array<bool, 3> m_state{};
    std::optional<PendingStyle> m_pending;
    // Inserted text still to be given the pending style and checked for objects.
    std::optional<std::pair<int, int>> m_insertedRange;
    std::optional<PendingStyle> m_pendingForInsert;
    bool m_settleQueued = false;
    bool m_writing = false;
    bool m_readOnly = false;
    // The text's length when text was last refused for it; -1: none refused.
    int m_refusedAt = -1;
    // The sum of the paragraphs' counts, each kept in its block's user state
    // (-1: to count); -1: to add up.
    mutable qsizetype m_count = -1;
};
