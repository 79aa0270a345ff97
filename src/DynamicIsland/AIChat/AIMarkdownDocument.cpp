#include "AIMarkdownDocument.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownStrip.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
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

// Blocks' heights by rendering and wrap width, so that a message shown again
// (the chat scrolled back, the panel opened again) stands where it stood at
// once. GUI thread only.
QCache<QString, QList<qreal>> &keptHeights()
{
    static QCache<QString, QList<qreal>> kept(512);
    return kept;
}

QString heightsKeyOf(const QString &renderKey, qreal wrapWidth)
{
    return renderKey + u'@' + QString::number(wrapWidth);
}

// A rendering made on the pool, with its heights at the width known then.
struct Rendered {
    std::shared_ptr<const AIRenderedMarkdown> rendered;
    QList<qreal> heights;
    qreal width = 0;
};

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
    // Names this rendering of this text in the caches and among the renders running.
    const QString renderKey = key + u'\x1f' + QString::number(qHash(shown), 16) + u'\x1f' +
                              QString::number(int(m_style)) + (m_userBubble ? u'u' : u'-') +
                              (m_darkAppearance ? u'd' : u'-');
    AIMarkdownCache &cache = AIMarkdownCache::shared();
    if (auto hit = cache.find(key, shown, options)) {
        show(std::move(hit), renderKey);
        return;
    }
    // Short plain texts render here, once the Markdown module is loaded: the
    // first message of the process loads it on the pool.
    if (rendersInline(shown) && AIMarkdownRenderer::moduleLoaded()) {
        AIRenderedMarkdown rendered = AIMarkdownRenderer::render(shown, options);
        measure(rendered);
        auto made = std::make_shared<const AIRenderedMarkdown>(std::move(rendered));
        cache.insert(key, shown, options, made);
        show(std::move(made), renderKey);
        return;
    }
    // Nothing shown yet: a long text says that it comes (a short one is there
    // within a frame or two).
    if (!m_rendered)
        setPending(shown.size() > kPendingLineChars);
    // One render at a time; the one running starts the next when it ends
    // overtaken, so a streaming answer renders its latest text, not every step.
    if (m_rendering)
        return;
    if (auto waiting = waitingForRender().find(renderKey); waiting != waitingForRender().end()) {
        waiting->append(this);
        return;
    }
    waitingForRender().insert(renderKey, {});
    m_rendering = true;
    // The rendering is kept even when this item is gone by then (the chat
    // scrolled or closed): showing the message again finds it ready. Its heights
    // are measured at the width known now, so that it shows where it belongs.
    QPointer<AIMarkdownDocument> self(this);
    BackgroundWork::run(
        QCoreApplication::instance(), BackgroundWork::QoS::userInitiated,
        [shown, options, width = m_wrapWidth] {
            AIRenderedMarkdown rendered = AIMarkdownRenderer::render(shown, options);
            measure(rendered);
            Rendered made;
            made.heights = width > 0 ? measureHeights(rendered, width) : QList<qreal>();
            made.width = width;
            made.rendered = std::make_shared<const AIRenderedMarkdown>(std::move(rendered));
            return made;
        },
        [self, generation, key, shown, options, renderKey](const Rendered &made) {
            AIMarkdownCache::shared().insert(key, shown, options, made.rendered);
            if (made.width > 0)
                keptHeights().insert(heightsKeyOf(renderKey, made.width), new QList<qreal>(made.heights));
            for (const QPointer<AIMarkdownDocument> &waiter : waitingForRender().take(renderKey))
                if (waiter)
                    waiter->refresh();
            if (!self)
                return;
            self->m_rendering = false;
            if (generation != self->m_generation) {
                self->refresh();
                return;
            }
            self->show(made.rendered, renderKey);
        });
}

void AIMarkdownDocument::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    Q_EMIT pendingChanged();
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
    label.setPixelSize(kCodeLabelPixelSize);
    label.setWeight(QFont::DemiBold);
    const QFontMetricsF labelMetrics(label);
    QFont markerFont = base;
    markerFont.setPixelSize(qRound(AIMarkdownRenderer::baseSize));
    const QFontMetricsF markerMetrics(markerFont);
    QHash<QString, qreal> columns; // by widest marker
    for (AIMarkdownBlock &block : rendered.blocks) {
        block.listIndent = 0;
        for (const QString &widest : std::as_const(block.listMarkers)) {
            auto column = columns.constFind(widest);
            if (column == columns.cend())
                column = columns.insert(
                    widest, qMax(kListIndent, std::ceil(markerMetrics.horizontalAdvance(widest)) + kMarkerGap));
            block.markerColumn = *column;
            block.listIndent += *column;
        }
        if (block.kind == AIMarkdownBlock::Kind::rule) {
            block.naturalWidth = 0;
            block.naturalHeight = kRuleHeight;
            continue;
        }
        QTextDocument document;
        if (block.kind == AIMarkdownBlock::Kind::code) {
            // TulnMarkdownCodeBlock: its label over the code's picture with 2 px
            // above and below it, padded on every side.
            setUpAsTheTextItem(document, mono, kCodePixelSize, QFont::Normal);
            document.setHtml(block.html);
            document.setTextWidth(-1);
            const qreal labelWidth =
                block.language.isEmpty() ? 0 : labelMetrics.horizontalAdvance(block.language.toUpper());
            block.naturalWidth = qMax(std::ceil(document.size().width()), std::ceil(labelWidth));
            const qreal labelHeight =
                block.language.isEmpty() ? 0 : std::ceil(labelMetrics.height()) + kCodeLabelSpacing;
            block.naturalHeight = labelHeight + std::ceil(document.size().height()) + 4 + 2 * kCodePadding;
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
        if (block.kind == AIMarkdownBlock::Kind::table) {
            // AIMarkdownPicture's size.
            block.naturalHeight = std::ceil(document.size().height());
            block.paintedWidth = std::ceil(document.size().width());
        } else {
            block.naturalHeight = document.size().height();
        }
    }
}

namespace {

// The width a block's content may take at the body's wrap width: none when that is not known.
qreal roomOf(const AIMarkdownBlock &block, qreal wrapWidth)
{
    return wrapWidth > 0 ? qMax<qreal>(0, wrapWidth - AIMarkdownDocument::indentOf(block))
                         : std::numeric_limits<qreal>::infinity();
}

// Whether a text block wraps at that room: it is wider unwrapped.
bool wrapsIn(const AIMarkdownBlock &block, qreal room)
{
    return block.kind == AIMarkdownBlock::Kind::text && block.naturalWidth > room;
}

// A block's height when its text, if it wraps, takes `wrappedHeight`.
qreal heightOf(const AIMarkdownBlock &block, qreal room, qreal wrappedHeight)
{
    qreal content = qMax(0.0, block.naturalHeight);
    if (block.kind == AIMarkdownBlock::Kind::table) {
        // Wider than the room it has, the table scrolls and its cue shows under it.
        const qreal shownWidth = qMin(std::ceil(qMax(0.0, block.naturalWidth)), room);
        if (block.paintedWidth > shownWidth + 0.5)
            content += AIMarkdownDocument::kTableCueRoom;
    } else if (wrapsIn(block, room)) {
        content = wrappedHeight;
    }
    return block.spaceBefore + content + block.spaceAfter;
}

} // namespace

QList<qreal> AIMarkdownDocument::measureHeights(const AIRenderedMarkdown &rendered, qreal wrapWidth)
{
    const QFont base = QGuiApplication::font();
    QList<qreal> heights;
    heights.reserve(rendered.blocks.size());
    for (const AIMarkdownBlock &block : rendered.blocks) {
        const qreal room = roomOf(block, wrapWidth);
        qreal wrapped = 0;
        if (wrapsIn(block, room)) {
            QTextDocument document;
            setUpAsTheTextItem(document, base, block.pixelSize, block.fontWeight);
            document.setHtml(block.html);
            document.setTextWidth(room);
            wrapped = document.size().height();
        }
        heights.append(heightOf(block, room, wrapped));
    }
    return heights;
}

QList<qreal> AIMarkdownDocument::estimateHeights(const AIRenderedMarkdown &rendered, qreal wrapWidth)
{
    QList<qreal> heights;
    heights.reserve(rendered.blocks.size());
    for (const AIMarkdownBlock &block : rendered.blocks) {
        const qreal room = roomOf(block, wrapWidth);
        const qreal lines = room > 0 ? std::ceil(block.naturalWidth / room) : 1;
        heights.append(heightOf(block, room, qMax(0.0, block.naturalHeight) * lines));
    }
    return heights;
}

qreal AIMarkdownDocument::indentOf(const AIMarkdownBlock &block)
{
    const qreal lists = block.listIndent >= 0 ? block.listIndent : block.listDepth * kListIndent;
    return block.quoteDepth * kQuoteIndent + lists;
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

void AIMarkdownDocument::show(std::shared_ptr<const AIRenderedMarkdown> rendered, const QString &renderKey)
{
    if (rendered == m_rendered && renderKey == m_renderKey)
        return;
    setPending(false);
    beginResetModel();
    m_rendered = std::move(rendered);
    m_renderKey = renderKey;
    m_first = m_end = 0;
    m_heights.clear();
    m_tops.clear();
    m_pendingSettles.clear();
    m_naturalWidth = 0;
    for (const AIMarkdownBlock &block : m_rendered->blocks) {
        const qreal padding = block.kind == AIMarkdownBlock::Kind::code ? 2 * kCodePadding : 0;
        m_naturalWidth = qMax(m_naturalWidth, indentOf(block) + qMax(0.0, block.naturalWidth) + padding);
    }
    m_naturalWidth = std::ceil(m_naturalWidth);
    endResetModel();
    Q_EMIT renderedChanged();
    Q_EMIT countChanged();
    takeHeights();
}

QString AIMarkdownDocument::heightsKey() const
{
    return heightsKeyOf(m_renderKey, m_wrapWidth);
}

void AIMarkdownDocument::takeHeights()
{
    if (!m_rendered)
        return;
    ++m_heightsGeneration; // heights measured for another width or text are not taken
    if (m_wrapWidth > 0) {
        if (const QList<qreal> *kept = keptHeights().object(heightsKey())) {
            m_heightsExact = true;
            setHeights(*kept);
            return;
        }
        qsizetype wrapping = 0;
        for (const AIMarkdownBlock &block : m_rendered->blocks)
            if (wrapsIn(block, roomOf(block, m_wrapWidth)))
                wrapping += block.html.size();
        if (wrapping <= kInlineMeasureChars) {
            QList<qreal> heights = measureHeights(*m_rendered, m_wrapWidth);
            keptHeights().insert(heightsKey(), new QList<qreal>(heights));
            m_heightsExact = true;
            setHeights(std::move(heights));
            return;
        }
    }
    // Meanwhile the blocks stand where they would be roughly: the view corrects
    // a block it makes, and the measured heights replace these.
    m_heightsExact = false;
    setHeights(estimateHeights(*m_rendered, m_wrapWidth));
    if (m_wrapWidth <= 0)
        return;
    const quint64 generation = m_heightsGeneration;
    QPointer<AIMarkdownDocument> self(this);
    BackgroundWork::run(
        QCoreApplication::instance(), BackgroundWork::QoS::userInitiated,
        [rendered = m_rendered, width = m_wrapWidth] { return measureHeights(*rendered, width); },
        [self, generation, key = heightsKey()](const QList<qreal> &heights) {
            keptHeights().insert(key, new QList<qreal>(heights));
            if (!self || generation != self->m_heightsGeneration)
                return;
            self->m_heightsExact = true;
            self->setHeights(heights);
        });
}

void AIMarkdownDocument::setHeights(QList<qreal> heights)
{
    const qreal before = contentHeight();
    m_heights = std::move(heights);
    m_tops.resize(m_heights.size() + 1);
    qreal y = 0;
    for (qsizetype i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights.at(i);
    }
    m_tops[m_heights.size()] = y;
    if (m_end > m_first)
        Q_EMIT dataChanged(index(0), index(m_end - m_first - 1), {TopRole, BlockHeightRole});
    if (!qFuzzyCompare(before + 1, contentHeight() + 1))
        Q_EMIT contentHeightChanged();
    updateWindow();
}

void AIMarkdownDocument::settle(int index, qreal height, qreal wrapWidth)
{
    if (!m_rendered || index < 0 || index >= m_heights.size() || !(height >= 0))
        return;
    // Laid out for another width: the width's change brings its own heights.
    if (std::abs(wrapWidth - m_wrapWidth) > 0.01 && (wrapWidth > 0 || m_wrapWidth > 0))
        return;
    m_pendingSettles.append({index, height});
    if (m_windowing)
        return; // once the rows are in
    bool changed = false;
    QList<qreal> heights = m_heights;
    for (const auto &[i, h] : std::exchange(m_pendingSettles, {})) {
        if (i < heights.size() && std::abs(heights.at(i) - h) > 0.5) {
            heights[i] = h;
            changed = true;
        }
    }
    if (!changed)
        return;
    if (m_heightsExact && m_wrapWidth > 0)
        keptHeights().insert(heightsKey(), new QList<qreal>(heights));
    setHeights(std::move(heights));
}

int AIMarkdownDocument::firstEndingAfter(qreal y) const
{
    // The first block whose end lies below y.
    return int(std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), y) - (m_tops.cbegin() + 1));
}

int AIMarkdownDocument::firstStartingAtOrAfter(qreal y) const
{
    return int(std::lower_bound(m_tops.cbegin(), m_tops.cend() - 1, y) - m_tops.cbegin());
}

void AIMarkdownDocument::updateWindow(bool whole)
{
    if (!m_rendered || m_windowing || m_tops.isEmpty())
        return;
    // No block is made before the body knows where its text wraps.
    if (m_wrapWidth <= 0) {
        setWindow(0, 0);
        return;
    }
    const qreal top = m_visibleTop;
    const qreal bottom = qMax(m_visibleTop, m_visibleBottom);
    int first = firstEndingAfter(top - kMakeMargin);
    int end = qMax(first, firstStartingAtOrAfter(bottom + kMakeMargin));
    // Away from the blocks made (a jump, or a body just shown), what shows is
    // made first, in a turn of its own, and the blocks near it on the next: no
    // turn makes both, and on a busy core the part on screen comes sooner.
    if (!whole && !(m_first < m_end && first < m_end && m_first < end)) {
        const int shownFirst = firstEndingAfter(top);
        const int shownEnd = qMax(shownFirst, firstStartingAtOrAfter(bottom));
        if (shownFirst != first || shownEnd != end) {
            setWindow(shownFirst, shownEnd);
            if (!m_nearQueued) {
                m_nearQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_nearQueued = false;
                    updateWindow(true);
                });
            }
            return;
        }
    }
    // Blocks made already stay while they are near: scrolling back and forth
    // does not make them again and again.
    if (m_first < m_end && first < m_end && m_first < end) {
        first = qMin(first, qMax(m_first, firstEndingAfter(top - kKeepMargin)));
        end = qMax(end, qMin(m_end, firstStartingAtOrAfter(bottom + kKeepMargin)));
    }
    setWindow(first, end);
}

void AIMarkdownDocument::setWindow(int first, int end)
{
    if (first == m_first && end == m_end)
        return;
    m_windowing = true;
    if (!(m_first < m_end && first < m_end && m_first < end)) {
        if (m_end > m_first) {
            beginRemoveRows({}, 0, m_end - m_first - 1);
            m_first = m_end = first;
            endRemoveRows();
        }
        m_first = m_end = first;
        if (end > first) {
            beginInsertRows({}, 0, end - first - 1);
            m_end = end;
            endInsertRows();
        }
    } else {
        if (first > m_first) {
            beginRemoveRows({}, 0, first - m_first - 1);
            m_first = first;
            endRemoveRows();
        }
        if (end < m_end) {
            beginRemoveRows({}, end - m_first, m_end - m_first - 1);
            m_end = end;
            endRemoveRows();
        }
        if (first < m_first) {
            beginInsertRows({}, 0, m_first - first - 1);
            m_first = first;
            endInsertRows();
        }
        if (end > m_end) {
            beginInsertRows({}, m_end - m_first, end - m_first - 1);
            m_end = end;
            endInsertRows();
        }
    }
    m_windowing = false;
    Q_EMIT countChanged();
    // Heights the new blocks reported as they were made.
    if (!m_pendingSettles.isEmpty()) {
        const auto [index, height] = m_pendingSettles.takeLast();
        settle(index, height, m_wrapWidth);
    }
}

void AIMarkdownDocument::setWrapWidth(qreal width)
{
    if (qFuzzyCompare(m_wrapWidth + 1, width + 1))
        return;
    m_wrapWidth = width;
    Q_EMIT wrapWidthChanged();
    takeHeights();
}

void AIMarkdownDocument::setVisibleTop(qreal top)
{
    if (m_visibleTop == top || std::isnan(top))
        return;
    m_visibleTop = top;
    Q_EMIT visibleTopChanged();
    followVisible();
}

void AIMarkdownDocument::setVisibleBottom(qreal bottom)
{
    if (m_visibleBottom == bottom || std::isnan(bottom))
        return;
    m_visibleBottom = bottom;
    Q_EMIT visibleBottomChanged();
    followVisible();
}

void AIMarkdownDocument::followVisible()
{
    // A scroll moves both ends, one binding after the other: in between, the
    // part reaches from where it was to where it goes, over every block between
    // (a list sent to the end of a long answer made all of it at once). A part
    // grown taller than those followed so far is taken once the turn is over,
    // when the other end has followed.
    const qreal span = m_visibleBottom - m_visibleTop;
    if (!std::isfinite(m_followedSpan)) {
        if (std::isfinite(span))
            m_followedSpan = span;
        updateWindow();
        return;
    }
    if (span > m_followedSpan + kMakeMargin) {
        if (!m_followQueued) {
            m_followQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_followQueued = false;
                    m_followedSpan = m_visibleBottom - m_visibleTop;
                    updateWindow();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_followedSpan = qMax(m_followedSpan, span);
    updateWindow();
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
    return m_end - m_first;
}

int AIMarkdownDocument::totalCount() const
{
    return m_rendered ? int(m_rendered->blocks.size()) : 0;
}

int AIMarkdownDocument::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rendered ? 0 : m_end - m_first;
}

QVariant AIMarkdownDocument::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int i = m_first + index.row();
    const AIMarkdownBlock &b = m_rendered->blocks.at(i);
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
    case MarkerColumnRole:
        return b.markerColumn >= 0 ? b.markerColumn : kListIndent;
    case BlockIndexRole:
        return i;
    case TopRole:
        return m_tops.value(i);
    case BlockHeightRole:
        return m_heights.value(i);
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
        {MarkerColumnRole, "markerColumn"},
        {BlockIndexRole, "blockIndex"},
        {TopRole, "blockTop"},
        {BlockHeightRole, "blockHeight"},
    };
}
