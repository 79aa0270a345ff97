/*
 * Bridges the panel's QML and the chat engine reached through AppState. Engine and shelf signals
 * are mapped onto the model's own notify signals, and the getters build fresh lists from the
 * engine on each read. The model itself holds just the draft, the preparing flag and the toast. A
 * message goes from setDraft to send, which clears the draft, gathers weather or file context for
 * the current work action, and hands over to sendNow, at once or after the file is loaded. Calls
 * without an engine do nothing or return fallbacks.
 */
#include "DynamicIsland/IslandAIPanelModel.h"

#include "DynamicIsland/AIChat/AIChatOpener.h"
#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Models/StoredJson.h"
#include "Services/AI/AIActionApplier.h"
#include "Services/AI/AIActionPayloads.h"
#include "Services/AI/AIFileContextLoader.h"
#include "Services/AI/AIMarkdownStrip.h"
#include "Services/AI/AISecretsStore.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/TodoStoreAISink.h"

#include <QRegularExpression>

namespace {

// The file summary takes a shelf file only when the text asks for the shelf.
const QString kShelfWord = QStringLiteral("暂存");
// A card lists this many of its drafts; the rest are counted.
constexpr int kListedDrafts = 6;
constexpr int kDraftLineCharacters = 60;

// Goes by the flags stored in each entry and keeps the shelf's order. Folders and entries marked
// as gone from disk are passed over; nullopt means nothing qualifies.
std::optional<StagedFile> firstSendableFile(const QList<StagedFile> &items)
{
    for (const StagedFile &f : items)
        if (f.existsOnDisk && !f.isDirectory)
            return f;
    return std::nullopt;
}

// What a card will do, in lines of plain text: its todos, or its notice.
QStringList draftLines(const AIActionCard &card)
{
    QStringList lines;
    if (card.kind == AIActionCardKind::todos) {
        const std::optional<TodoPayload> payload = AIActionPayloads::decode<TodoPayload>(card.payloadJSON);
        // A payload that cannot be decoded gives a card without draft lines, while its title and
        // summary still show.
        if (!payload)
            return lines;
        for (const AITodoDraft &d : payload->items) {
            // Tested before appending, so the count line comes only when an item is left over: 6
            // items give 6 lines, 8 items give 6 lines and "… 另有 2 项".
            if (lines.size() == kListedDrafts) {
                lines.append(QStringLiteral("… 另有 %1 项").arg(payload->items.size() - kListedDrafts));
                break;
            }
            QString line = AIActionApplier::cleanLine(d.title, kDraftLineCharacters);
            if (d.scheduleHint && !d.scheduleHint->trimmed().isEmpty())
                line += QStringLiteral(" · ") + AIActionApplier::cleanLine(*d.scheduleHint, 20);
            // Added after shortening, so the mark does not use up any of the title's limit.
            if (d.priority == QStringLiteral("important"))
                line = QStringLiteral("！") + line;
            lines.append(line);
        }
    } else if (card.kind == AIActionCardKind::notificationDraft) {
        if (const auto draft = AIActionPayloads::decode<AINotificationDraft>(card.payloadJSON))
            lines.append(AIActionApplier::cleanLine(draft->headline, AIActionApplier::kMaxHeadlineCharacters));
    }
    return lines;
}

QVariant cardVariant(const AIActionCard &card)
{
    // Stays empty for other card kinds, which therefore carry no button text.
    QString action;
    if (card.kind == AIActionCardKind::todos)
        action = QStringLiteral("写入待办");
    else if (card.kind == AIActionCardKind::notificationDraft)
        action = QStringLiteral("加入通知预览");
    return QVariantMap{{QStringLiteral("kind"), rawValue(card.kind)},
                       {QStringLiteral("title"), card.title},
                       {QStringLiteral("summary"), card.summary},
                       {QStringLiteral("applied"), card.applied},
                       {QStringLiteral("action"), action},
                       {QStringLiteral("drafts"), draftLines(card)}};
}

} // namespace

IslandAIPanelModel::IslandAIPanelModel(QObject *parent) : QObject(parent) {}

// Looked up on each call instead of being stored, so it follows m_appState and turns null when the
// app state is destroyed.
AIChatEngine *IslandAIPanelModel::engine() const
{
    return m_appState ? m_appState->aiChat() : nullptr;
}

void IslandAIPanelModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    // Both disconnects must come before m_appState is replaced: engine() and staging() are reached
    // through it, and afterwards they would yield the new objects and leave the old ones
    // connected.
    if (AIChatEngine *old = engine())
        disconnect(old, nullptr, this, nullptr);
    if (m_appState && m_appState->staging())
        disconnect(m_appState->staging(), nullptr, this, nullptr);
    m_appState = appState;
    if (AIChatEngine *ai = engine()) {
        // One engine signal often feeds several properties. Messages belong to the active session,
        // so both session signals refresh the two lists; the work action also decides
        // wantsFileContext; and connectionLabel is notified through busyChanged, which is why
        // connectionChanged leads there too. A new property needs its source signal added here.
        connect(ai, &AIChatEngine::sessionsChanged, this, &IslandAIPanelModel::sessionsChanged);
        connect(ai, &AIChatEngine::sessionsChanged, this, &IslandAIPanelModel::messagesChanged);
        connect(ai, &AIChatEngine::activeSessionIDChanged, this, &IslandAIPanelModel::sessionsChanged);
        connect(ai, &AIChatEngine::activeSessionIDChanged, this, &IslandAIPanelModel::messagesChanged);
        connect(ai, &AIChatEngine::workActionChanged, this, &IslandAIPanelModel::workActionChanged);
        connect(ai, &AIChatEngine::workActionChanged, this, &IslandAIPanelModel::fileContextChanged);
        connect(ai, &AIChatEngine::selectedModelIDChanged, this, &IslandAIPanelModel::modelChanged);
        connect(ai, &AIChatEngine::connectionChanged, this, &IslandAIPanelModel::modelChanged);
        connect(ai, &AIChatEngine::connectionChanged, this, &IslandAIPanelModel::busyChanged);
        connect(ai, &AIChatEngine::isSendingChanged, this, &IslandAIPanelModel::busyChanged);
        connect(ai, &AIChatEngine::isSendingChanged, this, &IslandAIPanelModel::canSendChanged);
        connect(ai, &AIChatEngine::lastErrorChanged, this, &IslandAIPanelModel::lastErrorChanged);
    }
    if (m_appState && m_appState->staging())
        connect(m_appState->staging(), &FileStagingStore::itemsChanged, this, &IslandAIPanelModel::fileContextChanged);
    // Every property derived from the engine or the shelf may have changed with the app state,
    // also when it became null, so all their signals are sent once.
    Q_EMIT appStateChanged();
    Q_EMIT sessionsChanged();
    Q_EMIT messagesChanged();
    Q_EMIT workActionChanged();
    Q_EMIT modelChanged();
    Q_EMIT busyChanged();
    Q_EMIT lastErrorChanged();
    Q_EMIT canSendChanged();
    Q_EMIT fileContextChanged();
}

QString IslandAIPanelModel::relativeDate(const QDateTime &at, const QDateTime &now)
{
    const qint64 seconds = at.secsTo(now);
    // A time in the future gives a negative difference and also ends up here.
    if (seconds < 60)
        return QStringLiteral("刚刚");
    // Whole units, rounded down: 330 seconds read as 5 minutes, 7300 seconds as 2 hours.
    if (seconds < 3600)
        return QStringLiteral("%1 分钟前").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 小时前").arg(seconds / 3600);
    // From one full day on, local calendar dates count instead of elapsed time: Monday 23:00 seen
    // on Wednesday 01:00 is 26 hours ago but two dates back, hence "2 天前".
    const qint64 days = at.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days <= 1)
        return QStringLiteral("昨天");
    if (days < 7)
        return QStringLiteral("%1 天前").arg(days);
    const QDate d = at.toLocalTime().date();
    // The year is left out when it is the current local one.
    if (d.year() == now.toLocalTime().date().year())
        return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QVariantList IslandAIPanelModel::sessions() const
{
    QVariantList out;
    AIChatEngine *ai = engine();
    if (!ai)
        return out;
    // Taken once, so all rows are measured against the same moment.
    const QDateTime now = m_appState->clock().now();
    for (const AIChatSession &s : ai->sessions())
        out.append(QVariantMap{{QStringLiteral("id"), StoredJson::uuidText(s.id)},
                               {QStringLiteral("title"), AIMarkdownStrip::plainTitle(s.title)},
                               {QStringLiteral("updated"), relativeDate(s.updatedAt, now)},
                               {QStringLiteral("active"), s.id == ai->activeSessionID()}});
    return out;
}

QVariantList IslandAIPanelModel::messages() const
{
    QVariantList out;
    AIChatEngine *ai = engine();
    if (!ai)
        return out;
    for (const ChatMessage &m : ai->messages()) {
        if (m.role == QStringLiteral("system"))
            continue;
        const bool isUser = m.role == QStringLiteral("user");
        out.append(
            QVariantMap{{QStringLiteral("id"), StoredJson::uuidText(m.id)},
                        {QStringLiteral("isUser"), isUser},
                        {QStringLiteral("content"), m.content},
                        {QStringLiteral("attachments"), AIChatOpener::forBubble(m.attachments)},
                        {QStringLiteral("card"), !isUser && m.actionCard ? cardVariant(*m.actionCard) : QVariant()}});
    }
    return out;
}

QVariantList IslandAIPanelModel::workActions() const
{
    QVariantList out;
    // Without an engine the chips are still listed, with chat as the selected one.
    const AIWorkAction current = engine() ? engine()->workAction() : AIWorkAction::chat;
    for (AIWorkAction a : allCases<AIWorkAction>())
        out.append(QVariantMap{{QStringLiteral("raw"), rawValue(a)},
                               {QStringLiteral("title"), title(a)},
                               {QStringLiteral("icon"), icon(a)},
                               {QStringLiteral("selected"), a == current}});
    return out;
}

QString IslandAIPanelModel::promptHint() const
{
    // The leading :: is needed: inside the class the plain name would find this member, which
    // takes no argument.
    return ::promptHint(engine() ? engine()->workAction() : AIWorkAction::chat);
}

QVariantList IslandAIPanelModel::modelMenu() const
{
    QVariantList out;
    AIChatEngine *ai = engine();
    if (!ai)
        return out;
    for (AIProviderID p : allCases<AIProviderID>()) {
        QVariantList models;
        // Asked once per provider and repeated on each of its models, so QML can judge a menu row
        // by itself.
        const bool hasKey = ai->secrets().hasKey(p);
        for (const AIModelDescriptor &m : AIModelCatalog::models(p))
            models.append(QVariantMap{{QStringLiteral("id"), m.id},
                                      {QStringLiteral("name"), m.displayName},
                                      {QStringLiteral("selected"), m.id == ai->selectedModelID()},
                                      {QStringLiteral("hasKey"), hasKey}});
        out.append(QVariantMap{{QStringLiteral("name"), ::displayName(p)}, {QStringLiteral("models"), models}});
    }
    return out;
}

QString IslandAIPanelModel::modelName() const
{
    return engine() ? engine()->selectedModel().displayName : QString();
}

QString IslandAIPanelModel::providerName() const
{
    return engine() ? engine()->selectedModel().providerLabel() : QString();
}

QColor IslandAIPanelModel::providerAccent() const
{
    return accent(engine() ? engine()->selectedModel().provider : AIProviderID::openai);
}

bool IslandAIPanelModel::configured() const
{
    return engine() && engine()->isConfiguredForSelectedProvider();
}

QString IslandAIPanelModel::connectionLabel() const
{
    // Comes first because the engine knows nothing of the message while its file is still being
    // read.
    if (m_preparing)
        return QStringLiteral("思考中…");
    return engine() ? engine()->connectionLabel() : QString();
}

bool IslandAIPanelModel::busy() const
{
    // Covers both phases of a shelf summary: reading the file here, then the engine's sending.
    // Both send and canSend rely on it to keep a second message from starting in between.
    return m_preparing || (engine() && engine()->isSending());
}

QString IslandAIPanelModel::lastError() const
{
    return engine() ? engine()->lastErrorText() : QString();
}

void IslandAIPanelModel::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    // Both answers are computed from m_draft, so they must be taken before it changes. Comparing
    // them afterwards limits the signals to real flips: typing a second letter emits draftChanged
    // alone.
    const bool couldSend = canSend();
    const bool wanted = wantsFileContext();
    m_draft = draft;
    Q_EMIT draftChanged();
    if (couldSend != canSend())
        Q_EMIT canSendChanged();
    if (wanted != wantsFileContext())
        Q_EMIT fileContextChanged();
}

QString IslandAIPanelModel::composerLine(const QString &draft)
{
    // Every break a pasted text may carry: CR LF, and one vertical space (LF,
    // VT, FF, CR, NEL, the Unicode line and paragraph separators).
    static const QRegularExpression lineBreak(QStringLiteral(R"(\r\n|\v)"));
    QString line = draft;
    return line.replace(lineBreak, QString(QChar::LineSeparator));
}

QString IslandAIPanelModel::draftOf(const QString &composerLine)
{
    // Going through composerLine first folds any raw breaks into separators as well, so the result
    // has "\n" as its sole break: "a\r\nb" becomes "a\nb".
    return IslandAIPanelModel::composerLine(composerLine).replace(QChar::LineSeparator, u'\n');
}

bool IslandAIPanelModel::canSend() const
{
    // Uses the same trimming as send, so a draft of blanks alone keeps the button off.
    return engine() && !busy() && !UnicodeText::trimmed(m_draft).isEmpty();
}

bool IslandAIPanelModel::wantsFileContext() const
{
    return engine() && engine()->workAction() == AIWorkAction::summarizeFile && m_draft.contains(kShelfWord);
}

QString IslandAIPanelModel::fileToSend() const
{
    // A true wantsFileContext implies an engine and with it a non-null m_appState, which is what
    // allows the dereference after it. The test order matters.
    if (!wantsFileContext() || !m_appState->staging())
        return {};
    const std::optional<StagedFile> file = firstSendableFile(m_appState->staging()->items());
    return file ? file->name : QString();
}

void IslandAIPanelModel::setPreparing(bool preparing)
{
    // Without a change neither signal is sent. The flag is set before both, since their listeners
    // read busy and canSend straight away.
    if (m_preparing == preparing)
        return;
    m_preparing = preparing;
    Q_EMIT busyChanged();
    Q_EMIT canSendChanged();
}

void IslandAIPanelModel::send()
{
    AIChatEngine *ai = engine();
    if (!ai || busy())
        return;
    // Copied first, because the next call empties m_draft. Clearing comes before the blank check,
    // so a draft of spaces is removed too.
    const QString text = m_draft;
    setDraft(QString());
    if (UnicodeText::trimmed(text).isEmpty())
        return;

    const AIWorkAction action = ai->workAction();
    // Stays empty except for the notification action, which gets either the snapshot or a phrase
    // saying there is no live weather. Temperature 21 and humidity 40 end the text as "21°C
    // 湿度40%".
    std::optional<QString> weatherContext;
    if (action == AIWorkAction::notificationDraft) {
        WeatherService *weather = m_appState->weather();
        const std::optional<WeatherSnapshot> snapshot = weather ? weather->snapshot() : std::nullopt;
        // Joined, not formatted: the city and condition are outside text.
        weatherContext = snapshot ? snapshot->city + u' ' + snapshot->condition + u' ' +
                                        QString::number(snapshot->temperature) + QStringLiteral("°C 湿度") +
                                        QString::number(snapshot->humidity) + u'%'
                                  : QStringLiteral("暂无实时天气");
    }
    // Tests the saved text; wantsFileContext() would be false here, as it looks at the draft just
    // cleared.
    if (action == AIWorkAction::summarizeFile && text.contains(kShelfWord) && m_appState->staging()) {
        // The file is read off the GUI thread; until then the panel counts as busy.
        setPreparing(true);
        // The text is captured by value because the draft may hold something new by the time the
        // file is read. If no context comes back, the message is still sent, without the file.
        AIFileContextLoader::loadFirstStagedFileContext(
            m_appState->staging()->items(), this, [this, text](std::optional<AIFileContextLoader::FileContext> ctx) {
                // Ends the preparing phase before the engine takes over; from then on busy depends
                // on isSending.
                setPreparing(false);
                sendNow(text, ctx ? std::optional<QString>(ctx->text) : std::nullopt, std::nullopt);
            });
        return;
    }
    sendNow(text, std::nullopt, weatherContext);
}

void IslandAIPanelModel::sendNow(const QString &text, const std::optional<QString> &fileContext,
                                 const std::optional<QString> &weatherContext)
{
    // The engine is fetched again instead of being captured by send, since the app state may have
    // been replaced or destroyed while the file was loading.
    if (AIChatEngine *ai = engine())
        ai->sendUserMessage(text, fileContext, weatherContext);
}

void IslandAIPanelModel::createSession()
{
    if (AIChatEngine *ai = engine())
        ai->createSession();
}

void IslandAIPanelModel::switchSession(const QString &id)
{
    // Ids come from QML as text; one that does not parse is ignored, here and in deleteSession.
    const std::optional<QUuid> uuid = StoredJson::uuidFromText(id);
    if (AIChatEngine *ai = engine(); ai && uuid)
        ai->switchSession(*uuid);
}

void IslandAIPanelModel::deleteSession(const QString &id)
{
    const std::optional<QUuid> uuid = StoredJson::uuidFromText(id);
    if (AIChatEngine *ai = engine(); ai && uuid)
        ai->deleteSession(*uuid);
}

void IslandAIPanelModel::setWorkAction(const QString &raw)
{
    // A raw value that matches no work action leaves the current one in place.
    const std::optional<AIWorkAction> action = fromRawValue<AIWorkAction>(raw);
    if (AIChatEngine *ai = engine(); ai && action)
        ai->setWorkAction(*action);
}

void IslandAIPanelModel::selectModel(const QString &id)
{
    if (AIChatEngine *ai = engine())
        ai->selectModelID(id);
}

void IslandAIPanelModel::applyCard(const QString &messageID)
{
    AIChatEngine *ai = engine();
    const std::optional<QUuid> id = StoredJson::uuidFromText(messageID);
    // Both stores are required whatever the card's kind, since applyActionCard takes both.
    if (!ai || !id || !m_appState->todos() || !m_appState->notifications())
        return;
    for (const ChatMessage &m : ai->messages()) {
        // An id that is not found, or whose message has no card, ends the loop without a toast.
        if (m.id != *id || !m.actionCard)
            continue;
        TodoStoreAISink todos(*m_appState->todos());
        showToast(ai->applyActionCard(*m.actionCard, todos, *m_appState->notifications()));
        return;
    }
}

void IslandAIPanelModel::showToast(const QString &text)
{
    show(text, false);
}

void IslandAIPanelModel::showErrorToast(const QString &text)
{
    show(text, true);
}

void IslandAIPanelModel::show(const QString &text, bool error)
{
    // Text and error flag are set together before the signal they share, so QML never pairs a new
    // text with the old colour.
    m_toast = text;
    m_toastIsError = error;
    // Each timer remembers the number of its own toast. A toast at 0 ms gets 1 and one at 1000 ms
    // gets 2; the first timer fires at 2200, finds 2 and does nothing, and the second clears its
    // toast at 3200.
    const quint64 generation = ++m_toastGeneration;
    Q_EMIT toastChanged();
    // With this as context object, the pending call is dropped if the panel model is destroyed
    // first.
    QTimer::singleShot(kToastMs, this, [this, generation] { expireToast(generation); });
}

void IslandAIPanelModel::expireToast(quint64 generation)
{
    // A later toast has its own timer: this one's end must not cut it short.
    if (generation != m_toastGeneration || m_toast.isEmpty())
        return;
    m_toast.clear();
    Q_EMIT toastChanged();
}
