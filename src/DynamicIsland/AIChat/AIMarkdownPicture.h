#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqml.h>

#include <memory>

class QTextDocument;

// One rendered block of rich text (a table or the code of an answer) laid out and painted
// on the pool and shown as a picture, so that showing it costs the GUI thread
// next to nothing: Qt's text item lays a large table out on the GUI thread, twice
// (a table of 1,200 cells held it well over 100 ms). Set up as AIMarkdownText's
// text item sets up its document, so both lay out and draw alike.
//
// Nothing laid out on the pool outlives the work: a text layout holds the font
// engines of the thread that made it, and those go with the thread when the pool
// lets it expire. What the GUI thread needs later (the size, where the links are)
// is taken out as plain values before the document is let go of, on its thread.
class AIMarkdownPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY fontWeightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The font family over the application's font; empty: the application's.
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    // The width the text wraps at, -1 for none; a table may need more (see contentWidth).
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)
    // The laid-out size, once the picture is ready; the item's implicit size too.
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY pictureChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY pictureChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY pictureChanged)

public:
    explicit AIMarkdownPicture(QQuickItem *parent = nullptr);
    ~AIMarkdownPicture() override;

    [[nodiscard]] const QString &html() const { return m_html; }
    void setHtml(const QString &html);
    [[nodiscard]] qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal size);
    [[nodiscard]] int fontWeight() const { return m_fontWeight; }
    void setFontWeight(int weight);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] const QString &fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family);
    [[nodiscard]] qreal textWidth() const { return m_textWidth; }
    void setTextWidth(qreal width);

    [[nodiscard]] qreal contentWidth() const { return m_contentSize.width(); }
    [[nodiscard]] qreal contentHeight() const { return m_contentSize.height(); }
    [[nodiscard]] bool ready() const { return m_shown != nullptr; }
    [[nodiscard]] const QImage &image() const { return m_image; }

    // The address of the link at (x, y), empty when there is none.
    Q_INVOKABLE QString linkAt(qreal x, qreal y) const;

    // Where a laid-out document shows its links: one rectangle per line a link
    // takes, in the document's coordinates.
    struct LinkArea {
        QRectF rect;
        QString href;
    };
    [[nodiscard]] static QList<LinkArea> linkAreas(const QTextDocument &document);

    // Forgets the pictures kept for showing again.
    static void clearCache();

    // Larger pictures are not made: the text item shows the block instead. No
    // side over what every graphics card takes as a texture.
    static constexpr int kMaxPicturePixels = 4096 * 4096;
    static constexpr int kMaxPictureSide = 8192;

Q_SIGNALS:
    void htmlChanged();
    void pixelSizeChanged();
    void fontWeightChanged();
    void colorChanged();
    void fontFamilyChanged();
    void textWidthChanged();
    void pictureChanged();
    // The block is too large for a picture.
    void tooLarge();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void schedule();
    void render();
    [[nodiscard]] QString pictureKey() const;
    [[nodiscard]] qreal devicePixelRatio() const;
    [[nodiscard]] QFont baseFont() const;
    // Shows the kept picture of the current inputs; false when there is none.
    bool showCached();
    void apply(const std::shared_ptr<const void> &painted);

    QString m_html;
    qreal m_pixelSize = 13;
    int m_fontWeight = 400;
    QColor m_color = Qt::white;
    QString m_fontFamily;
    qreal m_textWidth = -1;
    bool m_scheduled = false;
    bool m_rendering = false;
    quint64 m_generation = 0;
    std::shared_ptr<const void> m_shown; // the picture shown, as kept
    QList<LinkArea> m_links;
    QImage m_image;
    QSizeF m_contentSize;
    bool m_imageChanged = false;
};
