#include "AIMarkdownDocument.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/AI/AIMarkdownCache.h"
#include "Services/AI/AIMarkdownStrip.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>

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
    if (rendersInline(shown)) {
        show(cache.rendered(key, shown, options));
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
    for (AIMarkdownBlock &block : rendered.blocks) {
        if (block.kind != AIMarkdownBlock::Kind::text && block.kind != AIMarkdownBlock::Kind::table)
            continue;
        QTextDocument document;
        setUpAsTheTextItem(document, QGuiApplication::font(), block.pixelSize, block.fontWeight);
        document.setHtml(block.html);
        document.setTextWidth(-1);
        block.naturalWidth = document.idealWidth();
    }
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
    beginResetModel();
    m_rendered = std::move(rendered);
    endResetModel();
    Q_EMIT renderedChanged();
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

int AIMarkdownDocument::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rendered ? 0 : int(m_rendered->blocks.size());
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
    };
}
