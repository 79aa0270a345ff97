#include "DynamicIsland/IslandQuickNoteModel.h"

#include "DynamicIsland/RichNoteEditorContext.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"
#include "Services/QuickNote/QuickNoteStats.h"
#include "Services/QuickNote/RichNoteDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

IslandQuickNoteModel::IslandQuickNoteModel(QObject *parent) : QObject(parent) {}

IslandQuickNoteModel::~IslandQuickNoteModel()
{
    leave();
}

void IslandQuickNoteModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    m_appState = state;
    if (AppSettings *store = settings())
        connect(store, &AppSettings::quickNoteSavedAtChanged, this, &IslandQuickNoteModel::flashesChanged);
    Q_EMIT appStateChanged();
    Q_EMIT flashesChanged();
}

void IslandQuickNoteModel::setContext(RichNoteEditorContext *context)
{
    if (context == m_context)
        return;
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    if (m_context) {
        connect(m_context, &RichNoteEditorContext::contentEdited, this, &IslandQuickNoteModel::noteEdited);
        connect(m_context, &RichNoteEditorContext::editingChanged, this, [this] {
            if (m_appState && m_context)
                m_appState->setIslandTextEditing(m_context->editing());
        });
        m_context->setReadOnly(m_tooLong);
        m_context->setContent(m_note);
    }
    Q_EMIT contextChanged();
}

int IslandQuickNoteModel::characterCount() const
{
    if (m_tooLong)
        return int(m_wholeCount);
    if (m_context && m_context->document())
        return int(m_context->characterCount());
    return int(QuickNoteStats::characterCount(m_plain));
}

IslandQuickNoteModel::Status IslandQuickNoteModel::status() const
{
    if (m_savedFlash)
        return Saved;
    if (m_copiedFlash)
        return Copied;
    if (settings() && settings()->quickNoteSavedAt().isValid())
        return SavedAt;
    return None;
}

QString IslandQuickNoteModel::savedAtText() const
{
    const AppSettings *store = settings();
    if (!store || !store->quickNoteSavedAt().isValid())
        return {};
    return store->quickNoteSavedAt().toLocalTime().toString(QStringLiteral("HH:mm"));
}

void IslandQuickNoteModel::load()
{
    AppSettings *store = settings();
    if (m_didLoadNote || !store)
        return;
    m_didLoadNote = true;
    const QString plain = store->quickNoteText();
    const std::optional<QByteArray> rtf = store->quickNoteRichTextData();
    const QuickNoteStyle flags{store->quickNoteBold(), store->quickNoteItalic(), store->quickNoteUnderline()};
    const bool rtfTooLong = rtf && rtf->size() > RichNoteDocument::maxRtfBytes;
    std::optional<QuickNoteRichText> stored;
    if (rtf && !rtfTooLong)
        stored = QuickNoteRichTextCodec::decode(*rtf);
    if (!stored && (rtfTooLong || plain.size() > RichNoteDocument::maxLength)) {
        QString beginning = plain.left(RichNoteDocument::maxLength);
        if (beginning.size() < plain.size() && beginning.back().isHighSurrogate())
            beginning.chop(1);
        // RTF that did not read is not the note; RTF too long to read here is
        // kept as it was stored.
        showInPart(plain, rtfTooLong ? rtf : std::nullopt, QuickNoteRichTextCodec::fromPlain(beginning, flags));
        return;
    }
    const QuickNoteRichText note = stored ? *stored : QuickNoteRichTextCodec::fromPlain(plain, flags);
    const QString text = note.plainText();
    if (text.size() > RichNoteDocument::maxLength) {
        showInPart(text, rtf, RichNoteDocument::leading(note, RichNoteDocument::maxLength));
        return;
    }
    setNote(note);
}

void IslandQuickNoteModel::showInPart(const QString &whole, const std::optional<QByteArray> &rtf,
                                      const QuickNoteRichText &beginning)
{
    m_tooLong = true;
    m_whole = whole;
    m_wholeRtf = rtf;
    m_note = beginning;
    m_plain = beginning.plainText();
    if (m_context) {
        m_context->setReadOnly(true);
        m_context->setContent(beginning);
    }
    // Counted on the pool: millions of characters take a good part of a second.
    m_wholeCount = -1;
    const quint64 request = ++m_countRequest;
    BackgroundWork::run(
        this, BackgroundWork::QoS::background, [whole] { return QuickNoteStats::characterCount(whole); },
        [this, request](qsizetype count) {
            if (request != m_countRequest)
                return;
            m_wholeCount = count;
            Q_EMIT noteChanged();
        });
    // The store keeps the note as it was stored; the load's own save writes it so.
    if (AppSettings *store = settings())
        store->scheduleQuickNotePersist();
    Q_EMIT noteChanged();
    Q_EMIT flashesChanged();
}

void IslandQuickNoteModel::setNote(const QuickNoteRichText &note, bool fromEditor)
{
    if (m_tooLong) {
        m_tooLong = false;
        m_whole.clear();
        m_wholeRtf.reset();
        ++m_countRequest;
    }
    m_note = note;
    m_plain = note.plainText();
    if (m_context) {
        m_context->setReadOnly(false);
        if (!fromEditor)
            m_context->setContent(note);
    }
    // Like every change of the note, a load is handed to the store too, so a
    // card shown with a stored note writes it again shortly after.
    if (AppSettings *store = settings())
        store->updateQuickNoteContent(m_plain, QuickNoteRichTextCodec::encode(m_note));
    Q_EMIT noteChanged();
    Q_EMIT flashesChanged();
}

void IslandQuickNoteModel::noteEdited()
{
    // A text view already gone says nothing about the note, and the beginning of
    // a note too long is not the note.
    if (m_tooLong || !m_context || !m_context->document())
        return;
    const QuickNoteRichText edited = m_context->content();
    if (edited == m_note)
        return;
    setNote(edited, true);
}

void IslandQuickNoteModel::setFlag(bool &flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    Q_EMIT flashesChanged();
}

void IslandQuickNoteModel::copy()
{
    noteEdited();
    auto *mime = new QMimeData;
    mime->setText(plainText());
    if (const auto rtf = m_tooLong ? m_wholeRtf : QuickNoteRichTextCodec::encode(m_note))
        mime->setData(QStringLiteral("text/rtf"), *rtf);
    QGuiApplication::clipboard()->setMimeData(mime);
    setFlag(m_copiedFlash, true);
    if (m_appState)
        m_appState->clock().schedule(flashDuration, this, [this] { setFlag(m_copiedFlash, false); });
}

void IslandQuickNoteModel::clear()
{
    if (!m_confirmClear) {
        setFlag(m_confirmClear, true);
        if (m_appState)
            m_appState->clock().schedule(clearArmDuration, this, [this] { setFlag(m_confirmClear, false); });
        return;
    }
    if (AppSettings *store = settings())
        store->updateQuickNoteContent(QString(), std::nullopt);
    setFlag(m_confirmClear, false);
    setNote({});
}

void IslandQuickNoteModel::save()
{
    noteEdited();
    AppSettings *store = settings();
    if (!store)
        return;
    if (!m_tooLong)
        store->updateQuickNoteContent(m_plain, QuickNoteRichTextCodec::encode(m_note));
    store->persistQuickNoteNow();
    setFlag(m_savedFlash, true);
    m_appState->clock().schedule(flashDuration, this, [this] { setFlag(m_savedFlash, false); });
}

void IslandQuickNoteModel::leave()
{
    if (m_left)
        return;
    m_left = true;
    if (!m_appState)
        return;
    noteEdited();
    if (m_context && m_context->editing())
        m_appState->setIslandTextEditing(false);
    m_appState->settings().persistQuickNoteNow();
}
