#include "DynamicIsland/IslandQuickNoteModel.h"
#include "DynamicIsland/RichNoteEditorContext.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"

#include "IslandCardHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

namespace {

// The quick note card in the real island window: its text view, editor context
// and passing state, over a settings store on temporary preferences.
class QuickNoteCard : public IslandCardHost {
protected:
    QQuickItem *edit = nullptr;
    RichNoteEditorContext *context = nullptr;
    IslandQuickNoteModel *model = nullptr;

    void openCard()
    {
        host({IslandModuleID::quickNote});
        ASSERT_TRUE(open(QStringLiteral("quickNote")));
        edit = item(QStringLiteral("quickNoteTextEdit"));
        context = cardObject<RichNoteEditorContext>(QStringLiteral("quickNote"), QStringLiteral("quickNoteContext"));
        model = cardObject<IslandQuickNoteModel>(QStringLiteral("quickNote"), QStringLiteral("quickNoteModel"));
        ASSERT_TRUE(edit && context && model);
    }

    void type(const QString &text)
    {
        edit->forceActiveFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                              QString(c));
            QCoreApplication::sendEvent(window(), &press);
            QCoreApplication::sendEvent(window(), &release);
        }
        drainEvents();
    }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        drainEvents();
    }

    // A tap on an island control: its clicked signal, as its mouse area sends it
    // (two real clicks on one spot would make a double click).
    void tap(const QString &name, const char *signal = "clicked")
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        ASSERT_TRUE(target->isEnabled()) << name.toStdString();
        QMetaObject::invokeMethod(target, signal);
        drainEvents();
    }

    // The note's runs as "text" or "*text*" (bold), for compact expectations.
    QStringList boldMarks() const
    {
        QStringList marks;
        for (const QuickNoteTextRun &run : model->note().runs)
            marks.append(run.bold ? QLatin1Char('*') + run.text + QLatin1Char('*') : run.text);
        return marks;
    }

    QVariant stored(const char *key) { return store.prefs->storedObject(QStringLiteral("tulnar.") + key); }
};

// Stored RTF comes back as it was; RTF that does not read rebuilds the note from
// its plain text with the stored flags over the whole text.
TEST_F(QuickNoteCard, LoadsStoredRtfElsePlainTextWithTheStoredFlags)
{
    QuickNoteRichText note;
    QuickNoteTextRun plain;
    plain.text = QStringLiteral("早上 ");
    note.append(plain);
    QuickNoteTextRun bold = plain;
    bold.text = QStringLiteral("开会");
    bold.bold = true;
    note.append(bold);
    settings.updateQuickNoteContent(note.plainText(), QuickNoteRichTextCodec::encode(note));
    openCard();
    EXPECT_EQ(model->note(), note);
    EXPECT_EQ(edit->property("length").toInt(), 5);
    collapse();

    settings.updateQuickNoteContent(QStringLiteral("hello"), QByteArray("{\\rtf1 {{ broken"));
    settings.setQuickNoteItalic(true);
    ASSERT_TRUE(open(QStringLiteral("quickNote")));
    model = cardObject<IslandQuickNoteModel>(QStringLiteral("quickNote"), QStringLiteral("quickNoteModel"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->note(), QuickNoteRichTextCodec::fromPlain(QStringLiteral("hello"), {false, true, false}));
}

// Typing reaches the store at once and the preferences once, 0.35 s after the
// last key; the count leaves out blanks.
TEST_F(QuickNoteCard, TypingPublishesAtOnceAndSavesAfterTheDelay)
{
    openCard();
    store.clock.advance(std::chrono::milliseconds(400)); // the load's own save
    type(QStringLiteral("a b"));
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("a b"));
    EXPECT_EQ(model->characterCount(), 2);
    EXPECT_NE(stored("quickNoteText"), QVariant(QStringLiteral("a b")));
    store.clock.advance(std::chrono::milliseconds(349));
    EXPECT_NE(stored("quickNoteText"), QVariant(QStringLiteral("a b")));
    store.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(stored("quickNoteText"), QVariant(QStringLiteral("a b")));
    const auto rtf = QuickNoteRichTextCodec::decode(stored("quickNoteRTF").toByteArray());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->plainText(), QStringLiteral("a b"));
}

// B with a word selected makes that word bold; with nothing selected it makes
// the next typed characters bold and leaves the text before them alone.
TEST_F(QuickNoteCard, BoldAppliesToTheSelectionOrToWhatIsTypedNext)
{
    openCard();
    type(QStringLiteral("hello world"));
    QMetaObject::invokeMethod(edit, "select", Q_ARG(int, 6), Q_ARG(int, 11));
    drainEvents();
    EXPECT_FALSE(context->bold());
    tap(QStringLiteral("quickNoteBold"), "toggled");
    EXPECT_TRUE(context->bold());
    EXPECT_EQ(boldMarks(), (QStringList{QStringLiteral("hello "), QStringLiteral("*world*")}));

    QMetaObject::invokeMethod(edit, "deselect");
    edit->setProperty("cursorPosition", 6);
    drainEvents();
    EXPECT_FALSE(context->bold()) << "the character before the cursor is plain";
    tap(QStringLiteral("quickNoteBold"), "toggled");
    EXPECT_TRUE(context->bold());
    EXPECT_EQ(boldMarks(), (QStringList{QStringLiteral("hello "), QStringLiteral("*world*")}));
    type(QStringLiteral("new "));
    EXPECT_EQ(boldMarks(), (QStringList{QStringLiteral("hello "), QStringLiteral("*new world*")}));
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("hello new world"));
}

// Pasting keeps text with bold, italic and underline; an image, whether offered
// as HTML or as an RTF picture, inserts nothing.
TEST_F(QuickNoteCard, PasteTakesTextAndStylesButNoImage)
{
    openCard();
    type(QStringLiteral("x"));
    auto *html = new QMimeData;
    html->setHtml(QStringLiteral("<b>web</b><img src=\"http://127.0.0.1:9/a.png\">"));
    html->setText(QStringLiteral("web"));
    html->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QGuiApplication::clipboard()->setMimeData(html);
    QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
    drainEvents();
    auto *rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\pict\\pngblip 89504e47}{\\b B}}");
    QGuiApplication::clipboard()->setMimeData(rtf);
    QTest::keyClick(window(), Qt::Key_Insert, Qt::ShiftModifier);
    drainEvents();
    EXPECT_EQ(boldMarks(), (QStringList{QStringLiteral("xweb"), QStringLiteral("*B*")}));
    EXPECT_FALSE(edit->property("text").toString().contains(QStringLiteral("<img")));
}

// Copy puts the note on the clipboard as plain text and RTF; save writes at
// once and its flash wins over the copy's; both end 1.2 s later, after which the
// header shows the save time.
TEST_F(QuickNoteCard, CopyAndSaveFlashAndPutTheNoteOnTheClipboard)
{
    openCard();
    EXPECT_EQ(model->status(), IslandQuickNoteModel::None);
    EXPECT_FALSE(model->canCopy());
    type(QStringLiteral("便签 note"));
    tap(QStringLiteral("quickNoteCopy"));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), QStringLiteral("便签 note"));
    const auto rtf = QuickNoteRichTextCodec::decode(mime->data(QStringLiteral("text/rtf")));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(*rtf, model->note());
    EXPECT_EQ(model->status(), IslandQuickNoteModel::Copied);

    store.clock.advance(std::chrono::milliseconds(600));
    tap(QStringLiteral("quickNoteSave"));
    EXPECT_EQ(model->status(), IslandQuickNoteModel::Saved);
    EXPECT_EQ(stored("quickNoteText"), QVariant(QStringLiteral("便签 note")));
    store.clock.advance(std::chrono::milliseconds(600)); // the copy's flash ends, not the save's
    EXPECT_FALSE(model->copiedFlash());
    EXPECT_EQ(model->status(), IslandQuickNoteModel::Saved);
    store.clock.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(model->status(), IslandQuickNoteModel::SavedAt);
    EXPECT_EQ(model->savedAtText(), settings.quickNoteSavedAt().toLocalTime().toString(QStringLiteral("HH:mm")));
}

// Clear takes two taps within 2 s; an armed button stays enabled over an empty note.
TEST_F(QuickNoteCard, ClearNeedsASecondTapWithinTwoSeconds)
{
    openCard();
    type(QStringLiteral("keep"));
    tap(QStringLiteral("quickNoteClear"));
    EXPECT_TRUE(model->confirmClear());
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("keep"));
    store.clock.advance(std::chrono::milliseconds(2000));
    EXPECT_FALSE(model->confirmClear());
    tap(QStringLiteral("quickNoteClear"));
    tap(QStringLiteral("quickNoteClear"));
    EXPECT_EQ(settings.quickNoteText(), QString());
    EXPECT_EQ(edit->property("length").toInt(), 0);
    EXPECT_FALSE(model->canClear());
    EXPECT_FALSE(item(QStringLiteral("quickNoteClear"))->isEnabled());

    model->clear();
    EXPECT_TRUE(model->canClear()) << "armed over an empty note";
    type(QStringLiteral("new"));
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("new"));
}

// Focus in the editor marks the island as editing; collapsing while typing
// clears the mark and writes the note without waiting for the delay.
TEST_F(QuickNoteCard, CollapsingWhileTypingEndsEditingAndWritesAtOnce)
{
    openCard();
    type(QStringLiteral("draft"));
    EXPECT_TRUE(context->editing());
    EXPECT_TRUE(app.islandTextEditing());
    collapse();
    spinUntil([&] { return item(QStringLiteral("quickNoteTextEdit")) == nullptr; }, 3000);
    EXPECT_FALSE(app.islandTextEditing());
    EXPECT_EQ(stored("quickNoteText"), QVariant(QStringLiteral("draft")));
}

} // namespace
