#include "DynamicIsland/RichNoteEditorContext.h"

#include "Services/QuickNote/QuickNoteStats.h"
#include "Services/QuickNote/RichNoteDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

void setStyleOn(QTextCharFormat &format, RichNoteEditorContext::Style style, bool on)
{
    switch (style) {
    case RichNoteEditorContext::Bold:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case RichNoteEditorContext::Italic:
        format.setFontItalic(on);
        break;
    case RichNoteEditorContext::Underline:
        format.setFontUnderline(on);
        break;
    }
}

bool hasStyle(const QTextCharFormat &format, RichNoteEditorContext::Style style)
{
    switch (style) {
    case RichNoteEditorContext::Bold:
        return format.fontWeight() >= QFont::Bold;
    case RichNoteEditorContext::Italic:
        return format.fontItalic();
    case RichNoteEditorContext::Underline:
        return format.fontUnderline();
    }
    return false;
}

constexpr std::array allStyles{RichNoteEditorContext::Bold, RichNoteEditorContext::Italic,
                               RichNoteEditorContext::Underline};

} // namespace

RichNoteEditorContext::RichNoteEditorContext(QObject *parent) : QObject(parent) {}

void RichNoteEditorContext::setTextDocument(QQuickTextDocument *document)
{
    if (document == m_textDocument)
        return;
    if (QTextDocument *old = this->document())
        disconnect(old, nullptr, this, nullptr);
    m_textDocument = document;
    m_count = -1;
    m_refusedAt = -1;
    if (QTextDocument *doc = this->document())
        connect(doc, &QTextDocument::contentsChange, this, &RichNoteEditorContext::contentsChange);
    refreshStyleState();
    Q_EMIT textDocumentChanged();
}

QTextDocument *RichNoteEditorContext::document() const
{
    return m_textDocument ? m_textDocument->textDocument() : nullptr;
}

void RichNoteEditorContext::setCursorPosition(int position)
{
    if (position == m_cursor)
        return;
    m_cursor = position;
    // A style chosen for typing belongs to the place it was chosen at.
    if (m_pending && m_pending->position != position)
        m_pending.reset();
    refreshStyleState();
    Q_EMIT selectionChanged();
}

void RichNoteEditorContext::setSelectionStart(int position)
{
    if (position == m_selectionStart)
        return;
    m_selectionStart = position;
    refreshStyleState();
    Q_EMIT selectionChanged();
}

void RichNoteEditorContext::setSelectionEnd(int position)
{
    if (position == m_selectionEnd)
        return;
    m_selectionEnd = position;
    refreshStyleState();
    Q_EMIT selectionChanged();
}

void RichNoteEditorContext::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

void RichNoteEditorContext::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    Q_EMIT readOnlyChanged();
}

int RichNoteEditorContext::length() const
{
    const QTextDocument *doc = document();
    return doc ? doc->characterCount() - 1 : 0;
}

bool RichNoteEditorContext::full() const
{
    return m_refusedAt >= 0 && length() >= m_refusedAt;
}

void RichNoteEditorContext::refuseText(int length)
{
    m_refusedAt = length;
    Q_EMIT fullChanged();
}

qsizetype RichNoteEditorContext::characterCount() const
{
    const QTextDocument *doc = document();
    if (!doc)
        return 0;
    if (m_count < 0) {
        // A grapheme never spans a line break, so the note's count is the sum of
        // its paragraphs'; only those changed since the last sum are counted.
        qsizetype total = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block.userState() < 0)
                block.setUserState(int(QuickNoteStats::characterCount(block.text())));
            total += block.userState();
        }
        m_count = total;
    }
    return m_count;
}

bool RichNoteEditorContext::isActive(Style style) const
{
    return m_state[style];
}

bool RichNoteEditorContext::formatHas(Style style, int characterAfter) const
{
    const QTextDocument *doc = document();
    if (!doc)
        return false;
    QTextCursor cursor(const_cast<QTextDocument *>(doc));
    cursor.setPosition(std::clamp(characterAfter, 0, doc->characterCount() - 1));
    return hasStyle(cursor.charFormat(), style);
}

void RichNoteEditorContext::refreshStyleState()
{
    std::array<bool, 3> state{};
    const bool selected = m_selectionStart != m_selectionEnd;
    for (const Style style : allStyles) {
        if (selected)
            state[style] = formatHas(style, std::min(m_selectionStart, m_selectionEnd) + 1);
        else if (m_pending && m_pending->position == m_cursor && m_pending->styles[style])
            state[style] = *m_pending->styles[style];
        else
            state[style] = formatHas(style, m_cursor);
    }
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT styleStateChanged();
}

void RichNoteEditorContext::setStyle(Style style, bool on)
{
    if (m_readOnly || m_state[style] == on)
        return;
    QTextDocument *doc = document();
    if (doc && m_selectionStart != m_selectionEnd) {
        QTextCursor cursor(doc);
        cursor.setPosition(std::min(m_selectionStart, m_selectionEnd));
        cursor.setPosition(std::max(m_selectionStart, m_selectionEnd), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        setStyleOn(format, style, on);
        m_writing = true;
        cursor.mergeCharFormat(format);
        m_writing = false;
        Q_EMIT contentEdited();
    } else {
        if (!m_pending)
            m_pending = PendingStyle{m_cursor, {}};
        m_pending->styles[style] = on;
    }
    m_state[style] = on;
    Q_EMIT styleStateChanged();
}

void RichNoteEditorContext::contentsChange(int position, int removed, int added)
{
    // The paragraphs the change reached are counted again at the next read.
    if (QTextDocument *doc = document()) {
        const QTextBlock last = doc->findBlock(position + added);
        for (QTextBlock block = doc->findBlock(position); block.isValid(); block = block.next()) {
            block.setUserState(-1);
            if (block == last)
                break;
        }
        m_count = -1;
    }
    if (m_writing)
        return;
    Q_UNUSED(removed);
    if (added > 0) {
        if (m_pending && m_pending->position == position) {
            m_pendingForInsert = m_pending;
            m_pending.reset();
        }
        const int end = position + added;
        m_insertedRange = m_insertedRange ? std::pair{std::min(m_insertedRange->first, position),
                                                      std::max(m_insertedRange->second, end)}
                                          : std::pair{position, end};
    }
    // The editor is still inside its own edit: the text is touched once it is done.
    if (!m_settleQueued) {
        m_settleQueued = true;
        QMetaObject::invokeMethod(this, &RichNoteEditorContext::settleEdit, Qt::QueuedConnection);
    }
}

void RichNoteEditorContext::settleEdit()
{
    m_settleQueued = false;
    QTextDocument *doc = document();
    if (doc && m_insertedRange) {
        const int last = doc->characterCount() - 1;
        const int from = std::clamp(m_insertedRange->first, 0, last);
        int to = std::clamp(m_insertedRange->second, from, last);
        QTextCursor cursor(doc);
        m_writing = true;
        cursor.beginEditBlock();
        if (m_pendingForInsert) {
            QTextCharFormat format;
            for (const Style style : allStyles)
                if (m_pendingForInsert->styles[style])
                    setStyleOn(format, style, *m_pendingForInsert->styles[style]);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        // Whatever got in past the paste rules (an image, an embedded object)
        // leaves again before it is drawn a second time.
        for (int i = to - 1; i >= from; --i) {
            if (doc->characterAt(i) != QChar::ObjectReplacementCharacter)
                continue;
            cursor.setPosition(i);
            cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            --to;
        }
        // What takes the text past the editor's length goes again: the end of
        // what came in (a paste was cut to fit before it came in).
        const int excess = length() - int(RichNoteDocument::maxLength);
        if (excess > 0 && to > from) {
            int cut = std::max(from, to - excess);
            if (cut > from && doc->characterAt(cut - 1).isHighSurrogate() && doc->characterAt(cut).isLowSurrogate())
                --cut;
            cursor.setPosition(cut);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        cursor.endEditBlock();
        m_writing = false;
        if (excess > 0)
            refuseText(length());
    }
    m_insertedRange.reset();
    m_pendingForInsert.reset();
    refreshStyleState();
    Q_EMIT fullChanged();
    Q_EMIT contentEdited();
}

void RichNoteEditorContext::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (m_readOnly || !mime || !document())
        return;
    QuickNoteRichText note = RichNoteDocument::fromPaste(*mime);
    const qsizetype room = RichNoteDocument::maxLength - (length() - std::abs(m_selectionEnd - m_selectionStart));
    const bool cut = note.plainText().size() > room;
    if (cut)
        note = RichNoteDocument::leading(note, room);
    insertSanitized(note);
    if (cut)
        refuseText(length());
}

void RichNoteEditorContext::insertSanitized(const QuickNoteRichText &note)
{
    QTextCursor cursor(document());
    cursor.setPosition(std::min(m_selectionStart, m_selectionEnd));
    cursor.setPosition(std::max(m_selectionStart, m_selectionEnd), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextCharFormat base = cursor.charFormat();
    base.clearProperty(QTextFormat::IsAnchor);
    base.clearProperty(QTextFormat::AnchorHref);
    for (const QuickNoteTextRun &run : note.runs) {
        QTextCharFormat format = base;
        setStyleOn(format, Bold, run.bold);
        setStyleOn(format, Italic, run.italic);
        setStyleOn(format, Underline, run.underline);
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(lines[i], format);
        }
    }
    cursor.endEditBlock();
}

QuickNoteRichText RichNoteEditorContext::content() const
{
    const QTextDocument *doc = document();
    return doc ? RichNoteDocument::read(*doc) : QuickNoteRichText{};
}

void RichNoteEditorContext::setContent(const QuickNoteRichText &note)
{
    QTextDocument *doc = document();
    if (!doc || content() == note)
        return;
    m_writing = true;
    // A note put in (the stored one, or the empty one of a clear) is no edit of
    // the user's to undo: an undo right after the card opened took the whole
    // note out, and the delayed save stored it empty.
    doc->setUndoRedoEnabled(false);
    RichNoteDocument::write(*doc, note);
    doc->setUndoRedoEnabled(true);
    m_writing = false;
    m_pending.reset();
    m_refusedAt = -1;
    Q_EMIT fullChanged();
    refreshStyleState();
}
