#include "DynamicIsland/IslandQuickNoteModel.h"

#include "DynamicIsland/RichNoteEditorContext.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"
#include "Services/QuickNote/QuickNoteStats.h"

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
        m_context->setContent(m_note);
    }
    Q_EMIT contextChanged();
}

int IslandQuickNoteModel::characterCount() const
{
    return int(QuickNoteStats::characterCount(plainText()));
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
    std::optional<QuickNoteRichText> stored;
    if (const auto rtf = store->quickNoteRichTextData())
        stored = QuickNoteRichTextCodec::decode(*rtf);
    setNote(stored ? *stored
                   : QuickNoteRichTextCodec::fromPlain(
                         store->quickNoteText(),
                         {store->quickNoteBold(), store->quickNoteItalic(), store->quickNoteUnderline()}));
}

void IslandQuickNoteModel::setNote(const QuickNoteRichText &note)
{
    m_note = note;
    if (m_context)
        m_context->setContent(note);
    // Like every change of the note, a load is handed to the store too, so a
    // card shown with a stored note writes it again shortly after.
    if (AppSettings *store = settings())
        store->updateQuickNoteContent(m_note.plainText(), QuickNoteRichTextCodec::encode(m_note));
    Q_EMIT noteChanged();
    Q_EMIT flashesChanged();
}

void IslandQuickNoteModel::noteEdited()
{
    // A text view already gone says nothing about the note.
    if (!m_context || !m_context->document())
        return;
    const QuickNoteRichText edited = m_context->content();
    if (edited == m_note)
        return;
    setNote(edited);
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
    mime->setText(m_note.plainText());
    if (const auto rtf = QuickNoteRichTextCodec::encode(m_note))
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
    store->updateQuickNoteContent(m_note.plainText(), QuickNoteRichTextCodec::encode(m_note));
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
