#pragma once

#include "Services/AI/AIMarkdownRenderer.h"
#include "Services/AI/AIMarkdownStyle.h"

#include <QAbstractListModel>
#include <QColor>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

#include <memory>

class QTextDocument;

// The blocks of one message's Markdown for AIMarkdownBody. The text is rendered
// once per message and look through the shared cache, so a delegate that
// scrolls out and back in finds its blocks ready; a long text renders off the
// GUI thread, as does one with code or a table. The action block an answer may
// end with is hidden first.
//
// Every block is measured with the rendering, so the body knows its width
// before any block is laid out. A long answer's blocks are handed to the view a
// few at a time, each step within a small slice of the GUI thread, so that
// showing it never holds the event loop for long.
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
    // The blocks handed to the view so far; all of them a few frames after a render.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY renderedChanged)
    // The widest the rendered text needs, indents and code padding included.
    Q_PROPERTY(qreal naturalWidth READ naturalWidth NOTIFY renderedChanged)
    Q_PROPERTY(qreal quoteIndent READ quoteIndent CONSTANT)
    Q_PROPERTY(qreal listIndent READ listIndent CONSTANT)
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
    };

    // The view's geometry of a block, which the natural width is made of.
    static constexpr qreal kQuoteIndent = 13;
    static constexpr qreal kListIndent = 18;
    static constexpr qreal kCodePadding = 10;
    // Code's size in points: 0.88 of the body text.
    static constexpr int kCodePixelSize = 11;
    // A table wider than this at its columns' natural widths is laid out at this
    // width (its cells wrap) and scrolls sideways in the bubble.
    static constexpr qreal kMaxTableWidth = 1600;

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
    [[nodiscard]] int totalCount() const;
    [[nodiscard]] qreal naturalWidth() const { return m_naturalWidth; }
    [[nodiscard]] qreal quoteIndent() const { return kQuoteIndent; }
    [[nodiscard]] qreal listIndent() const { return kListIndent; }
    [[nodiscard]] qreal codePadding() const { return kCodePadding; }
    // Where a block's content starts: its quote and list indents.
    [[nodiscard]] static qreal indentOf(const AIMarkdownBlock &block);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void contentChanged();
    void cacheKeyChanged();
    void styleChanged();
    void userBubbleChanged();
    void darkAppearanceChanged();
    void renderedChanged();
    void countChanged();

public:
    // Texts up to this long without code or a table render at once on the GUI
    // thread (a paragraph or a list: well under a millisecond) once the Markdown
    // module is loaded; the others on the pool, the last rendering showing
    // meanwhile.
    static constexpr qsizetype kInlineRenderChars = 1024;
    // Whether `text` (as shown) renders at once on the GUI thread.
    [[nodiscard]] static bool rendersInline(const QString &text);
    // Measures the natural width of every block as the view lays it out, so that
    // the view lays each out once, at its width. Safe off the GUI thread.
    static void measure(AIRenderedMarkdown &rendered);
    // Blocks handed to the view at once: up to this many, until this much text;
    // in each later step, until this much text or this long of the GUI thread.
    static constexpr int kRevealBlocks = 16;
    static constexpr qsizetype kRevealChars = 4'000;
    static constexpr int kRevealStepMs = 8;
    // Sets `document` up as AIMarkdownText's text item sets up its own: `base`
    // (the application's font) at the block's size and weight, no margin, design
    // metrics, wrapping anywhere when a word is too long. Safe off the GUI thread.
    static void setUpAsTheTextItem(QTextDocument &document, QFont base, qreal pixelSize, int fontWeight);

private:
    void refresh();
    void show(std::shared_ptr<const AIRenderedMarkdown> rendered);
    void revealMore();

    QString m_content;
    QString m_cacheKey;
    AIMarkdownStyle m_style = AIMarkdownStyle::islandDark;
    bool m_userBubble = false;
    bool m_darkAppearance = false;
    bool m_complete = false;
    bool m_rendering = false; // a render runs on the pool
    quint64 m_generation = 0;
    std::shared_ptr<const AIRenderedMarkdown> m_rendered;
    QString m_shownKey; // the message whose blocks are shown
    int m_revealed = 0;
    bool m_revealScheduled = false;
    qreal m_naturalWidth = 0;
};
