#include "DynamicIsland/IslandQuickNoteModel.h"
#include "DynamicIsland/RichNoteEditorContext.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"
#include "Services/QuickNote/QuickNoteStats.h"
#include "Services/QuickNote/RichNoteDocument.h"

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
        if (!controller)
            host({IslandModuleID::quickNote});
        ASSERT_TRUE(open(QStringLiteral("quickNote")));
        edit = item(QStringLiteral("quickNoteTextEdit"));
        context = cardObject<RichNoteEditorContext>(QStringLiteral("quickNote"), QStringLiteral("quickNoteContext"));
        model = cardObject<IslandQuickNoteModel>(QStringLiteral("quickNote"), QStringLiteral("quickNoteModel"));
        ASSERT_TRUE(edit && context && model);
        // The strip shows a card it made at the next frame.
        ASSERT_TRUE(spinUntil([&] { return edit->isVisible(); }));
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

    // The text as one key event, as an input method commits it.
    void typeAtOnce(const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window(), &press);
        QCoreApplication::sendEvent(window(), &release);
        drainEvents();
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), Qt::Key(code), modifiers);
        drainEvents();
    }
    void moveToEnd()
    {
        edit->forceActiveFocus();
        edit->setProperty("cursorPosition", edit->property("length"));
        drainEvents();
    }
    bool noticeShown(const QString &words)
    {
        QQuickItem *notice = item(QStringLiteral("quickNoteLengthNotice"));
        return notice && notice->isVisible() && notice->property("text").toString().contains(words);
    }
};

QString lines(qsizetype size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("第 %1 行：今天要做的事 and some words\n").arg(i);
    return text;
}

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

// Undo takes back what was typed, never the note the card loaded.
TEST_F(QuickNoteCard, UndoStopsAtTheLoadedNote)
{
    settings.updateQuickNoteContent(QStringLiteral("stored words"), std::nullopt);
    openCard();
    moveToEnd();
    type(QStringLiteral(" more"));
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("stored words more"));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("stored words"));
    EXPECT_EQ(model->characterCount(), 11);
}

// A stored note longer than the editor takes is shown from its beginning,
// read-only, with a line saying so; typing, styling, saving and leaving keep the
// stored note as it was, byte for byte, while copy takes all of it and the count
// is the whole note's. Whichever form holds it: RTF that reads, plain text
// alone (one unbreakable word), or RTF too long to read here.
TEST_F(QuickNoteCard, TooLongNoteIsShownInPartAndKeptAsStored)
{
    const QString longLines = lines(RichNoteDocument::maxLength + 5000);
    const QString longWord(3 * RichNoteDocument::maxLength, u'w');
    const auto longRtf = QuickNoteRichTextCodec::encode(
        QuickNoteRichTextCodec::fromPlain(lines(RichNoteDocument::maxRtfBytes), {true, false, false}));
    const struct {
        const char *name;
        QString text;
        std::optional<QByteArray> rtf;
    } cases[] = {
        {"lines with their RTF", longLines,
         QuickNoteRichTextCodec::encode(QuickNoteRichTextCodec::fromPlain(longLines, {}))},
        {"one word, no RTF", longWord, std::nullopt},
        {"RTF too long to read", QStringLiteral("短的文字"), longRtf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings.updateQuickNoteContent(c.text, c.rtf);
        settings.persistQuickNoteNow();
        const QVariant storedText = stored("quickNoteText");
        const QVariant storedRtf = stored("quickNoteRTF");
        ASSERT_EQ(storedRtf.isValid(), c.rtf.has_value());
        openCard();

        EXPECT_TRUE(edit->property("readOnly").toBool());
        EXPECT_TRUE(noticeShown(QStringLiteral("笔记过长")));
        EXPECT_LE(edit->property("length").toInt(), RichNoteDocument::maxLength);
        EXPECT_FALSE(model->note().plainText().isEmpty());
        EXPECT_TRUE(c.text.startsWith(model->note().plainText()));
        EXPECT_TRUE(spinUntil([&] { return model->characterCount() == QuickNoteStats::characterCount(c.text); }))
            << model->characterCount();

        moveToEnd();
        type(QStringLiteral("xy"));
        key(Qt::Key_Backspace);
        key(Qt::Key_V, Qt::ControlModifier);
        QMetaObject::invokeMethod(edit, "selectAll");
        drainEvents();
        EXPECT_FALSE(item(QStringLiteral("quickNoteBold"))->isEnabled());
        cardObject<RichNoteEditorContext>(QStringLiteral("quickNote"), QStringLiteral("quickNoteContext"))
            ->setStyle(RichNoteEditorContext::Italic, true);
        drainEvents();
        tap(QStringLiteral("quickNoteCopy"));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        EXPECT_TRUE(mime->text() == c.text) << "the clipboard holds " << mime->text().size() << " characters";
        EXPECT_EQ(mime->data(QStringLiteral("text/rtf")), c.rtf.value_or(QByteArray()));
        tap(QStringLiteral("quickNoteSave"));
        EXPECT_TRUE(stored("quickNoteText") == storedText) << "the save changed the stored text";
        EXPECT_TRUE(stored("quickNoteRTF") == storedRtf) << "the save changed the stored RTF";
        collapse();
        store.clock.advance(std::chrono::seconds(1));
        settings.flushPendingQuickNote();
        EXPECT_TRUE(stored("quickNoteText") == storedText) << "leaving changed the stored text";
        EXPECT_TRUE(stored("quickNoteRTF") == storedRtf) << "leaving changed the stored RTF";
    }
}

// Clearing a note too long empties it as any other, and the editor takes text again.
TEST_F(QuickNoteCard, ClearingATooLongNoteStartsAnEditableOne)
{
    settings.updateQuickNoteContent(lines(2 * RichNoteDocument::maxLength), std::nullopt);
    openCard();
    ASSERT_TRUE(edit->property("readOnly").toBool());
    tap(QStringLiteral("quickNoteClear"));
    tap(QStringLiteral("quickNoteClear"));
    EXPECT_EQ(settings.quickNoteText(), QString());
    EXPECT_FALSE(edit->property("readOnly").toBool());
    EXPECT_FALSE(noticeShown(QString()));
    type(QStringLiteral("新的"));
    EXPECT_EQ(settings.quickNoteText(), QStringLiteral("新的"));
    EXPECT_EQ(model->characterCount(), 2);
}

// Neither typing nor a paste takes the note past the editor's length: a paste
// is cut to fit, keys past it are dropped, and a line says so until the note is
// shorter again.
TEST_F(QuickNoteCard, EditorStopsAtItsLength)
{
    const QString start(RichNoteDocument::maxLength - 3, u'a');
    settings.updateQuickNoteContent(start, std::nullopt);
    openCard();
    moveToEnd();
    EXPECT_FALSE(noticeShown(QString()));
    type(QStringLiteral("xyz12"));
    EXPECT_EQ(settings.quickNoteText(), start + QStringLiteral("xyz"));
    EXPECT_TRUE(noticeShown(QStringLiteral("长度上限")));
    key(Qt::Key_Backspace);
    EXPECT_EQ(settings.quickNoteText(), start + QStringLiteral("xy"));
    EXPECT_FALSE(noticeShown(QString()));
    key(Qt::Key_Backspace);

    // A paste that would go past the end: what fits goes in, a surrogate pair whole or not at all.
    const int at = 10;
    edit->setProperty("cursorPosition", at);
    drainEvents();
    QGuiApplication::clipboard()->setText(QStringLiteral("b😀") + lines(50000));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(settings.quickNoteText(), start.left(at) + QStringLiteral("b") + start.mid(at) + QStringLiteral("x"));
    EXPECT_TRUE(noticeShown(QStringLiteral("长度上限")));
    EXPECT_EQ(model->characterCount(), RichNoteDocument::maxLength - 1);
}

// The count follows every kind of edit: typing, line breaks, a deletion across
// lines, a paste, a style, undo and redo.
TEST_F(QuickNoteCard, CountFollowsEdits)
{
    settings.updateQuickNoteContent(QStringLiteral("一二 三\n\nfour five"), std::nullopt);
    openCard();
    moveToEnd();
    const auto counted = [&] { return QuickNoteStats::characterCount(settings.quickNoteText()); };
    const struct {
        const char *step;
        std::function<void()> edit;
        int count;
    } steps[] = {
        {"loaded", [] {}, 11},
        {"typed", [&] { typeAtOnce(QStringLiteral(" 👍🏽e\u0301")); }, 13},
        {"line break",
         [&] {
             key(Qt::Key_Return);
             type(QStringLiteral("x"));
         },
         14},
        {"deleted across lines",
         [&] {
             QMetaObject::invokeMethod(edit, "select", Q_ARG(int, 1), Q_ARG(int, 8));
             key(Qt::Key_Delete);
         },
         10},
        {"pasted",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("p q\nr"));
             key(Qt::Key_V, Qt::ControlModifier);
         },
         13},
        {"bold over all",
         [&] {
             QMetaObject::invokeMethod(edit, "selectAll");
             tap(QStringLiteral("quickNoteBold"), "toggled");
         },
         13},
        // Whatever the undo steps are: the count is the text's.
        {"undone",
         [&] {
             key(Qt::Key_Z, Qt::ControlModifier);
             key(Qt::Key_Z, Qt::ControlModifier);
         },
         -1},
        {"redone", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, -1},
        {"emptied",
         [&] {
             QMetaObject::invokeMethod(edit, "selectAll");
             key(Qt::Key_Backspace);
         },
         0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.edit();
        if (step.count >= 0) {
            EXPECT_EQ(model->characterCount(), step.count) << settings.quickNoteText().toStdString();
        }
        EXPECT_EQ(model->characterCount(), counted());
        EXPECT_EQ(item(QStringLiteral("quickNoteCount"))->property("text").toString(),
                  QStringLiteral("%1 字").arg(counted()));
    }
}

} // namespace
