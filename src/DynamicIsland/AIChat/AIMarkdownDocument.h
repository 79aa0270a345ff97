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
    Q_PROPERTY(int count READ count NOTIFY renderedChanged)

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
    };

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

public:
    // Texts up to this long without code or a table render at once on the GUI
    // thread (a paragraph or a list: well under a millisecond); the others on
    // the pool, the last rendering showing meanwhile.
    static constexpr qsizetype kInlineRenderChars = 1024;
    // Whether `text` (as shown) renders at once on the GUI thread.
    [[nodiscard]] static bool rendersInline(const QString &text);
    // Measures the natural width of every text and table block as the view's
    // text item lays it out, so that the view lays each out once, at its width.
    // Safe off the GUI thread.
    static void measure(AIRenderedMarkdown &rendered);
    // Sets `document` up as AIMarkdownText's text item sets up its own: `base`
    // (the application's font) at the block's size and weight, no margin, design
    // metrics, wrapping anywhere when a word is too long. Safe off the GUI thread.
    static void setUpAsTheTextItem(QTextDocument &document, QFont base, qreal pixelSize, int fontWeight);

private:
    void refresh();
    void show(std::shared_ptr<const AIRenderedMarkdown> rendered);

    QString m_content;
    QString m_cacheKey;
    AIMarkdownStyle m_style = AIMarkdownStyle::islandDark;
    bool m_userBubble = false;
    bool m_darkAppearance = false;
    bool m_complete = false;
    bool m_rendering = false; // a render runs on the pool
    quint64 m_generation = 0;
    std::shared_ptr<const AIRenderedMarkdown> m_rendered;
};
