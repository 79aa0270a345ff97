#pragma once

#include "Services/AI/AIMarkdownRenderer.h"
#include "Services/AI/AIMarkdownStyle.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

#include <limits>
#include <memory>
#include <utility>

class QTextDocument;

// The blocks of one message's Markdown for AIMarkdownBody. The text is rendered
// once per message and look through the shared cache, so a delegate that
// scrolls out and back in finds its blocks ready; a long text renders off the
// GUI thread, as does one with code or a table. The action block an answer may
// end with is hidden first.
//
// Every block is measured with the rendering: its natural width, so the body
// knows its width before any block is laid out, and its height at the width the
// text wraps at, so the body knows where each block lies. The view makes only the
// blocks in and near the part of the body on screen (`visibleTop` to
// `visibleBottom`): the rows of this model are that window of blocks, each with
// its place. An answer of a thousand blocks costs the GUI thread what is on
// screen, whenever it is shown and wherever it is scrolled to.
class AIMarkdownDocument : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    // Names the message in the cache; empty: the text itself does.
    Q_PROPERTY(QString cacheKey READ cacheKey WRITE setCacheKey NOTIFY cacheKeyChanged)
    Q_PROPERTY(AIMarkdownStyles::AIMarkdownStyle style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(bool userBubble READ userBubble WRITE setUserBubble NOTIFY userBubbleChanged)
    Q_PROPERTY(bool darkAppearance READ darkAppearance WRITE setDarkAppearance NOTIFY darkAppearanceChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY renderedChanged)
    Q_PROPERTY(QColor quoteBarColor READ quoteBarColor NOTIFY renderedChanged)
    Q_PROPERTY(bool quoteBar READ quoteBar NOTIFY renderedChanged)
    // A long text whose first rendering is being made off the GUI thread: the
    // view shows a line that says so meanwhile (a 4 MB answer takes seconds).
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    // The blocks the view makes now: those in and near the part on screen.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY renderedChanged)
    // The widest the rendered text needs, indents and code padding included.
    Q_PROPERTY(qreal naturalWidth READ naturalWidth NOTIFY renderedChanged)
    // Where the body's text wraps (its width less nothing: each block takes its
    // indent off); 0 or less: not known yet, the blocks are taken unwrapped.
    Q_PROPERTY(qreal wrapWidth READ wrapWidth WRITE setWrapWidth NOTIFY wrapWidthChanged)
    // The part of the body on screen, in the body's coordinates; by default all of it.
    Q_PROPERTY(qreal visibleTop READ visibleTop WRITE setVisibleTop NOTIFY visibleTopChanged)
    Q_PROPERTY(qreal visibleBottom READ visibleBottom WRITE setVisibleBottom NOTIFY visibleBottomChanged)
    // The height of every block together: the body's height.
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal quoteIndent READ quoteIndent CONSTANT)
    Q_PROPERTY(qreal listIndent READ listIndent CONSTANT)
    Q_PROPERTY(qreal markerGap READ markerGap CONSTANT)
    Q_PROPERTY(qreal codePadding READ codePadding CONSTANT)

public:
    enum BlockKind { TextBlock, CodeBlock, TableBlock, RuleBlock };
    Q_ENUM(BlockKind)
    enum MarkerKind { NoMarker, BulletMarker, OrderedMarker, TaskOpenMarker, TaskDoneMarker };
    Q_ENUM(MarkerKind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        HtmlRole,
        HeadingLevelRole,
        PixelSizeRole,
        FontWeightRole,
        SpaceBeforeRole,
        SpaceAfterRole,
        ListDepthRole,
        QuoteDepthRole,
        MarkerRole,
        MarkerTextRole,
        LanguageRole,
        CodeRole,
        NaturalWidthRole,
        LayoutWidthRole,
        IndentRole,
        BlockIndexRole,
        TopRole,
        BlockHeightRole,
        MarkerColumnRole,
    };

    // The view's geometry of a block, which the natural width is made of.
    static constexpr qreal kQuoteIndent = 13;
    // A list's indent: the column its markers stand in, at least this wide,
    // wider for numbers that need it, with the gap after the marker.
    static constexpr qreal kListIndent = 18;
    static constexpr qreal kMarkerGap = 5;
    static constexpr qreal kCodePadding = 10;
    // Code's size in points: 0.88 of the body text.
    static constexpr int kCodePixelSize = 11;
    // A table wider than this at its columns' natural widths is laid out at this
    // width (its cells wrap) and scrolls sideways in the bubble.
    static constexpr qreal kMaxTableWidth = 1600;
    // The code block's label: its language in capitals, 9 px semibold monospace,
    // 4 px above the code.
    static constexpr int kCodeLabelPixelSize = 9;
    static constexpr qreal kCodeLabelSpacing = 4;
    // Under a table that scrolls sideways: the room of its scroll cue.
    static constexpr qreal kTableCueRoom = 7;
    static constexpr qreal kRuleHeight = 5;
    // Blocks within this distance of the part on screen are made as it nears
    // them; made blocks go once they are this far from it.
    static constexpr qreal kMakeMargin = 120;
    static constexpr qreal kKeepMargin = 600;

    explicit AIMarkdownDocument(QObject *parent = nullptr);

    [[nodiscard]] const QString &content() const { return m_content; }
    void setContent(const QString &content);
    [[nodiscard]] const QString &cacheKey() const { return m_cacheKey; }
    void setCacheKey(const QString &key);
    [[nodiscard]] AIMarkdownStyle style() const { return m_style; }
    void setStyle(AIMarkdownStyle style);
    [[nodiscard]] bool userBubble() const { return m_userBubble; }
    void setUserBubble(bool userBubble);
    [[nodiscard]] bool darkAppearance() const { return m_darkAppearance; }
    void setDarkAppearance(bool dark);

    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] QColor quoteBarColor() const;
    [[nodiscard]] bool quoteBar() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool pending() const { return m_pending; }
    [[nodiscard]] int totalCount() const;
    [[nodiscard]] qreal naturalWidth() const { return m_naturalWidth; }
    [[nodiscard]] qreal quoteIndent() const { return kQuoteIndent; }
    [[nodiscard]] qreal listIndent() const { return kListIndent; }
    [[nodiscard]] qreal markerGap() const { return kMarkerGap; }
    [[nodiscard]] qreal codePadding() const { return kCodePadding; }
    [[nodiscard]] qreal wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(qreal width);
    [[nodiscard]] qreal visibleTop() const { return m_visibleTop; }
    void setVisibleTop(qreal top);
    [[nodiscard]] qreal visibleBottom() const { return m_visibleBottom; }
    void setVisibleBottom(qreal bottom);
    [[nodiscard]] qreal contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.last(); }
    // The first block made and the one after the last.
    [[nodiscard]] int firstMade() const { return m_first; }
    [[nodiscard]] int endMade() const { return m_end; }
    // Where block `index` starts and how high it is, as the body lays it out now.
    [[nodiscard]] qreal blockTop(int index) const { return m_tops.value(index); }
    [[nodiscard]] qreal blockHeight(int index) const { return m_heights.value(index); }

    // The view's height of a block laid out at `wrapWidth` (the body's), as the
    // delegate makes it: reported once its content is laid out. A height that
    // differs from the one measured corrects it, and the blocks after it move.
    Q_INVOKABLE void settle(int index, qreal height, qreal wrapWidth);
    // Where a block's content starts: its quote and list indents.
    [[nodiscard]] static qreal indentOf(const AIMarkdownBlock &block);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void contentChanged();
    void wrapWidthChanged();
    void visibleTopChanged();
    void visibleBottomChanged();
    void contentHeightChanged();
    void cacheKeyChanged();
    void styleChanged();
    void userBubbleChanged();
    void darkAppearanceChanged();
    void renderedChanged();
    void countChanged();
    void pendingChanged();

public:
    // Texts up to this long without code or a table render at once on the GUI
    // thread (a paragraph or a list: well under a millisecond) once the Markdown
    // module is loaded; the others on the pool, the last rendering showing
    // meanwhile.
    static constexpr qsizetype kInlineRenderChars = 1024;
    // A text this long takes the pool tens of milliseconds and more (seconds
    // for megabytes): until its first rendering shows, the view says it comes.
    static constexpr qsizetype kPendingLineChars = 20'000;
    // Whether `text` (as shown) renders at once on the GUI thread.
    [[nodiscard]] static bool rendersInline(const QString &text);
    // Measures the natural width and height of every block as the view lays it
    // out, so that the view lays each out once, at its width. Safe off the GUI
    // thread.
    static void measure(AIRenderedMarkdown &rendered);
    // The height of each block's view when the body's text wraps at `wrapWidth`,
    // spaces before and after included, from the measured block: exact, the
    // paragraphs that wrap laid out again at their width. Safe off the GUI thread.
    [[nodiscard]] static QList<qreal> measureHeights(const AIRenderedMarkdown &rendered, qreal wrapWidth);
    // The same without laying anything out: a paragraph that wraps is taken as
    // its unwrapped lines times the lines it would need.
    [[nodiscard]] static QList<qreal> estimateHeights(const AIRenderedMarkdown &rendered, qreal wrapWidth);
    // Text that wraps, up to this many characters, is measured at once on the GUI
    // thread when the width changes; more is measured on the pool.
    static constexpr qsizetype kInlineMeasureChars = 4'000;
    // Sets `document` up as AIMarkdownText's text item sets up its own: `base`
    // (the application's font) at the block's size and weight, no margin, design
    // metrics, wrapping anywhere when a word is too long. Safe off the GUI thread.
    static void setUpAsTheTextItem(QTextDocument &document, QFont base, qreal pixelSize, int fontWeight);

private:
    void refresh();
    void show(std::shared_ptr<const AIRenderedMarkdown> rendered, const QString &renderKey);
    // The heights at the current width: kept, measured here, or estimated while
    // the pool measures them.
    void takeHeights();
    void setHeights(QList<qreal> heights);
    [[nodiscard]] QString heightsKey() const;
    // Makes and drops blocks to follow the part on screen. A part away from the
    // blocks made (a jump, or the first blocks) gets only the blocks that show
    // at once and those near it on a later turn, unless `whole`.
    void updateWindow(bool whole = false);
    // updateWindow for a new part on screen.
    void followVisible();
    void setWindow(int first, int end);
    [[nodiscard]] int firstEndingAfter(qreal y) const;
    [[nodiscard]] int firstStartingAtOrAfter(qreal y) const;

    QString m_content;
    QString m_cacheKey;
    AIMarkdownStyle m_style = AIMarkdownStyle::islandDark;
    bool m_userBubble = false;
    bool m_darkAppearance = false;
    bool m_complete = false;
    bool m_rendering = false; // a render runs on the pool
    bool m_pending = false;
    void setPending(bool pending);
    quint64 m_generation = 0;
    std::shared_ptr<const AIRenderedMarkdown> m_rendered;
    QString m_renderKey; // names m_rendered in the caches
    qreal m_naturalWidth = 0;
    qreal m_wrapWidth = 0;
    qreal m_visibleTop = -std::numeric_limits<qreal>::infinity();
    qreal m_visibleBottom = std::numeric_limits<qreal>::infinity();
    QList<qreal> m_heights; // of every block
    QList<qreal> m_tops;    // where each block starts, and the end of the last
    bool m_heightsExact = false;
    bool m_measuring = false; // heights are measured on the pool
    quint64 m_heightsGeneration = 0;
    int m_first = 0; // the blocks made: the model's rows
    int m_end = 0;
    bool m_windowing = false; // rows are being inserted or removed
    // The tallest part on screen followed at once; infinite: none yet.
    qreal m_followedSpan = std::numeric_limits<qreal>::infinity();
    bool m_followQueued = false;
    // The blocks near the part on screen are made on a later turn than those on it.
    bool m_nearQueued = false;
    // Heights the view reported while rows changed, applied after.
    QList<std::pair<int, qreal>> m_pendingSettles;
};
