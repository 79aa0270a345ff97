#include "AIMarkdownDocument.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownStrip.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <cmath>

namespace {

// Renders running on the pool, by what they render (message, text and look). A
// document of a message whose render runs waits for it instead of rendering it
// again: a list that scrolls drops and makes delegates while their renders run.
// GUI thread only.
QHash<QString, QList<QPointer<AIMarkdownDocument>>> &waitingForRender()
{
    static QHash<QString, QList<QPointer<AIMarkdownDocument>>> waiting;
    return waiting;
}

} // namespace

static_assert(int(AIMarkdownBlock::Kind::rule) == AIMarkdownDocument::RuleBlock);
static_assert(int(AIMarkdownBlock::Marker::taskDone) == AIMarkdownDocument::TaskDoneMarker);

AIMarkdownDocument::AIMarkdownDocument(QObject *parent) : QAbstractListModel(parent) {}

void AIMarkdownDocument::setContent(const QString &content)
{
    if (m_content == content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
    refresh();
}

void AIMarkdownDocument::setCacheKey(const QString &key)
{
    if (m_cacheKey == key)
        return;
    m_cacheKey = key;
    Q_EMIT cacheKeyChanged();
    refresh();
}

void AIMarkdownDocument::setStyle(AIMarkdownStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
    refresh();
}

void AIMarkdownDocument::setUserBubble(bool userBubble)
{
    if (m_userBubble == userBubble)
        return;
    m_userBubble = userBubble;
    Q_EMIT userBubbleChanged();
    refresh();
}

void AIMarkdownDocument::setDarkAppearance(bool dark)
{
    if (m_darkAppearance == dark)
        return;
    m_darkAppearance = dark;
    Q_EMIT darkAppearanceChanged();
    refresh();
}

void AIMarkdownDocument::componentComplete()
{
    m_complete = true;
    refresh();
}

void AIMarkdownDocument::refresh()
{
    // Properties arrive one by one while QML builds the item: render once, at the end.
    if (!m_complete)
        return;
    const quint64 generation = ++m_generation; // whatever renders now is for an older text
    const QString shown = AIMarkdownStrip::displayContent(m_content);
    const auto options = AIMarkdownRenderOptions::forBody(m_style, m_userBubble, m_darkAppearance);
    const QString key = m_cacheKey.isEmpty() ? QString::number(qHash(shown), 16) : m_cacheKey;
    AIMarkdownCache &cache = AIMarkdownCache::shared();
    if (auto hit = cache.find(key, shown, options)) {
        show(std::move(hit));
        return;
    }
    // Short plain texts render here, once the Markdown module is loaded: the
    // first message of the process loads it on the pool.
    if (rendersInline(shown) && AIMarkdownRenderer::moduleLoaded()) {
        AIRenderedMarkdown rendered = AIMarkdownRenderer::render(shown, options);
        measure(rendered);
        auto made = std::make_shared<const AIRenderedMarkdown>(std::move(rendered));
        cache.insert(key, shown, options, made);
        show(std::move(made));
        return;
    }
    // One render at a time; the one running starts the next when it ends
    // overtaken, so a streaming answer renders its latest text, not every step.
    if (m_rendering)
        return;
    const QString running = key + u'\x1f' + QString::number(qHash(shown), 16) + u'\x1f' +
                            QString::number(int(m_style)) + (m_userBubble ? u'u' : u'-') +
                            (m_darkAppearance ? u'd' : u'-');
    if (auto waiting = waitingForRender().find(running); waiting != waitingForRender().end()) {
        waiting->append(this);
        return;
    }
    waitingForRender().insert(running, {});
    m_rendering = true;
    // The rendering is kept even when this item is gone by then (the chat
    // scrolled or closed): showing the message again finds it ready.
    QPointer<AIMarkdownDocument> self(this);
    BackgroundWork::run(
        QCoreApplication::instance(), BackgroundWork::QoS::userInitiated,
        [shown, options] {
            AIRenderedMarkdown rendered = AIMarkdownRenderer::render(shown, options);
            measure(rendered);
            return std::make_shared<const AIRenderedMarkdown>(std::move(rendered));
        },
        [self, generation, key, shown, options, running](std::shared_ptr<const AIRenderedMarkdown> rendered) {
            AIMarkdownCache::shared().insert(key, shown, options, rendered);
            for (const QPointer<AIMarkdownDocument> &waiter : waitingForRender().take(running))
                if (waiter)
                    waiter->refresh();
            if (!self)
                return;
            self->m_rendering = false;
            if (generation != self->m_generation) {
                self->refresh();
                return;
            }
            self->show(std::move(rendered));
        });
}

bool AIMarkdownDocument::rendersInline(const QString &text)
{
    if (text.size() > kInlineRenderChars)
        return false;
    // A table row, a fence or an indented line may be code or a table, whose
    // colouring and cells are left to the pool.
    if (text.contains(u'|') || text.contains(QLatin1String("```")) || text.contains(QLatin1String("~~~")) ||
        text.contains(u'\t') || text.startsWith(QLatin1String("    ")) || text.contains(QLatin1String("\n    ")))
        return false;
    return true;
}

void AIMarkdownDocument::measure(AIRenderedMarkdown &rendered)
{
    const QFont base = QGuiApplication::font();
    QFont mono = base;
    mono.setFamily(QStringLiteral("monospace"));
    QFont label = mono;
    label.setPixelSize(9);
    label.setWeight(QFont::DemiBold);
    const QFontMetricsF labelMetrics(label);
    for (AIMarkdownBlock &block : rendered.blocks) {
        if (block.kind == AIMarkdownBlock::Kind::rule) {
            block.naturalWidth = 0;
            continue;
        }
        QTextDocument document;
        if (block.kind == AIMarkdownBlock::Kind::code) {
            setUpAsTheTextItem(document, mono, kCodePixelSize, QFont::Normal);
            document.setHtml(block.html);
            document.setTextWidth(-1);
            const qreal labelWidth =
                block.language.isEmpty() ? 0 : labelMetrics.horizontalAdvance(block.language.toUpper());
            block.naturalWidth = qMax(std::ceil(document.size().width()), std::ceil(labelWidth));
            continue;
        }
        setUpAsTheTextItem(document, base, block.pixelSize, block.fontWeight);
        document.setHtml(block.html);
        document.setTextWidth(-1);
        block.naturalWidth = document.idealWidth();
        if (block.kind == AIMarkdownBlock::Kind::table && block.naturalWidth > kMaxTableWidth) {
            block.layoutWidth = kMaxTableWidth;
            document.setTextWidth(kMaxTableWidth);
            block.naturalWidth = qMin(kMaxTableWidth, document.idealWidth());
        }
    }
}

qreal AIMarkdownDocument::indentOf(const AIMarkdownBlock &block)
{
    return block.quoteDepth * kQuoteIndent + block.listDepth * kListIndent;
}

void AIMarkdownDocument::setUpAsTheTextItem(QTextDocument &document, QFont base, qreal pixelSize, int fontWeight)
{
    base.setPixelSize(qMax(1, qRound(pixelSize)));
    base.setWeight(QFont::Weight(fontWeight));
    document.setDefaultFont(base);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    document.setDefaultTextOption(option);
}

void AIMarkdownDocument::show(std::shared_ptr<const AIRenderedMarkdown> rendered)
{
    if (rendered == m_rendered)
        return;
    // A message shown again (an answer that streams) keeps the blocks it showed;
    // another message starts with what fits in one step.
    const QString key = m_cacheKey.isEmpty() ? m_content : m_cacheKey;
    const int kept = key == m_shownKey ? m_revealed : 0;
    m_shownKey = key;
    beginResetModel();
    m_rendered = std::move(rendered);
    const auto &blocks = m_rendered->blocks;
    qsizetype chars = 0;
    int first = 0;
    while (first < blocks.size() && (first == 0 || (chars < kRevealChars && first < kRevealBlocks))) {
        if (blocks.at(first).kind == AIMarkdownBlock::Kind::text)
            chars += blocks.at(first).html.size();
        ++first;
    }
    m_revealed = qMin(int(blocks.size()), qMax(first, kept));
    m_naturalWidth = 0;
    for (const AIMarkdownBlock &block : blocks) {
        const qreal padding = block.kind == AIMarkdownBlock::Kind::code ? 2 * kCodePadding : 0;
        m_naturalWidth = qMax(m_naturalWidth, indentOf(block) + qMax(0.0, block.naturalWidth) + padding);
    }
    m_naturalWidth = std::ceil(m_naturalWidth);
    endResetModel();
    Q_EMIT renderedChanged();
    Q_EMIT countChanged();
    if (m_revealed < blocks.size() && !m_revealScheduled) {
        m_revealScheduled = true;
        QMetaObject::invokeMethod(this, &AIMarkdownDocument::revealMore, Qt::QueuedConnection);
    }
}

// Hands the view the next blocks: as many as it makes within a step, and at
// least one. The view makes a block's items as it is inserted, so the step's
// time is what the GUI thread spent on them.
void AIMarkdownDocument::revealMore()
{
    m_revealScheduled = false;
    const int total = totalCount();
    if (m_revealed >= total)
        return;
    QElapsedTimer step;
    step.start();
    qsizetype chars = 0;
    do {
        const AIMarkdownBlock &block = m_rendered->blocks.at(m_revealed);
        if (block.kind == AIMarkdownBlock::Kind::text)
            chars += block.html.size();
        beginInsertRows({}, m_revealed, m_revealed);
        ++m_revealed;
        endInsertRows();
    } while (m_revealed < total && step.elapsed() < kRevealStepMs && chars < kRevealChars);
    Q_EMIT countChanged();
    if (m_revealed < total) {
        m_revealScheduled = true;
        // A timer, not a queued call: a frame and the input waiting get their turn first.
        QTimer::singleShot(1, this, &AIMarkdownDocument::revealMore);
    }
}

QColor AIMarkdownDocument::textColor() const
{
    return m_rendered ? m_rendered->textColor : QColor(Qt::white);
}

QColor AIMarkdownDocument::quoteBarColor() const
{
    return m_rendered ? m_rendered->quoteBarColor : QColor();
}

bool AIMarkdownDocument::quoteBar() const
{
    return m_rendered && m_rendered->quoteBar;
}

int AIMarkdownDocument::count() const
{
    return rowCount();
}

int AIMarkdownDocument::totalCount() const
{
    return m_rendered ? int(m_rendered->blocks.size()) : 0;
}

int AIMarkdownDocument::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rendered ? 0 : m_revealed;
}

QVariant AIMarkdownDocument::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AIMarkdownBlock &b = m_rendered->blocks.at(index.row());
    switch (role) {
    case KindRole:
        return int(b.kind);
    case HtmlRole:
        return b.html;
    case HeadingLevelRole:
        return b.headingLevel;
    case PixelSizeRole:
        return b.pixelSize;
    case FontWeightRole:
        return b.fontWeight;
    case SpaceBeforeRole:
        return b.spaceBefore;
    case SpaceAfterRole:
        return b.spaceAfter;
    case ListDepthRole:
        return b.listDepth;
    case QuoteDepthRole:
        return b.quoteDepth;
    case MarkerRole:
        return int(b.marker);
    case MarkerTextRole:
        return b.markerText;
    case LanguageRole:
        return b.language;
    case CodeRole:
        return b.code;
    case NaturalWidthRole:
        return b.naturalWidth;
    case LayoutWidthRole:
        return b.layoutWidth;
    case IndentRole:
        return indentOf(b);
    default:
        return {};
    }
}

QHash<int, QByteArray> AIMarkdownDocument::roleNames() const
{
    return {
        {KindRole, "kind"},
        {HtmlRole, "html"},
        {HeadingLevelRole, "headingLevel"},
        {PixelSizeRole, "pixelSize"},
        {FontWeightRole, "fontWeight"},
        {SpaceBeforeRole, "spaceBefore"},
        {SpaceAfterRole, "spaceAfter"},
        {ListDepthRole, "listDepth"},
        {QuoteDepthRole, "quoteDepth"},
        {MarkerRole, "marker"},
        {MarkerTextRole, "markerText"},
        {LanguageRole, "language"},
        {CodeRole, "code"},
        {NaturalWidthRole, "naturalTextWidth"},
        {LayoutWidthRole, "layoutWidth"},
        {IndentRole, "indent"},
    };
}
