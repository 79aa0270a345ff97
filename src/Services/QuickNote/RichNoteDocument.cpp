#include "Services/QuickNote/RichNoteDocument.h"

#include "Services/QuickNote/QuickNoteRichTextCodec.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace RichNoteDocument {

namespace {

// Text as the note keeps it: one '\n' per line break, no object or NUL characters.
QString noteText(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            text += u'\n';
        else if (c != QChar::ObjectReplacementCharacter && c != QChar::Null)
            text += c;
    }
    return text;
}

QuickNoteTextRun runOf(const QString &text, const QTextCharFormat &format)
{
    QuickNoteTextRun run;
    run.text = text;
    run.bold = format.fontWeight() >= QFont::Bold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        run.color = format.foreground().color();
    if (format.hasProperty(QTextFormat::FontPixelSize))
        run.pointSize = format.intProperty(QTextFormat::FontPixelSize);
    else if (format.hasProperty(QTextFormat::FontPointSize))
        run.pointSize = format.fontPointSize();
    return run;
}

QuickNoteRichText styleOnly(const QuickNoteRichText &note)
{
    QuickNoteRichText kept;
    for (QuickNoteTextRun run : note.runs) {
        run.text = noteText(run.text);
        run.color = QColor();
        run.pointSize = 0;
        kept.append(run);
    }
    return kept;
}

} // namespace

QuickNoteRichText leading(const QuickNoteRichText &note, qsizetype length)
{
    QuickNoteRichText head;
    qsizetype room = length;
    for (QuickNoteTextRun run : note.runs) {
        if (run.text.size() > room) {
            qsizetype cut = std::max<qsizetype>(room, 0);
            // A surrogate pair stays whole or goes whole.
            if (cut > 0 && run.text.at(cut - 1).isHighSurrogate() && run.text.at(cut).isLowSurrogate())
                --cut;
            run.text.truncate(cut);
            head.append(run);
            break;
        }
        room -= run.text.size();
        head.append(run);
    }
    return head;
}

QuickNoteRichText read(const QTextDocument &document)
{
    QuickNoteRichText note;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // The line break takes the format of the text before it.
            QuickNoteTextRun breakRun = note.runs.isEmpty() ? QuickNoteTextRun{} : note.runs.last();
            breakRun.text = QStringLiteral("\n");
            note.append(breakRun);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                continue;
            note.append(runOf(noteText(fragment.text()), fragment.charFormat()));
        }
    }
    return note;
}

void write(QTextDocument &document, const QuickNoteRichText &note)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const QuickNoteTextRun &run : note.runs) {
        QTextCharFormat format;
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        if (run.color.isValid())
            format.setForeground(run.color);
        if (run.pointSize > 0)
            format.setProperty(QTextFormat::FontPixelSize, qRound(run.pointSize));
        const QStringList lines = noteText(run.text).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(lines[i], format);
        }
    }
    cursor.endEditBlock();
}

QuickNoteRichText fromPaste(const QMimeData &mime)
{
    for (const QString &type :
         {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"), QStringLiteral("text/richtext")}) {
        if (!mime.hasFormat(type))
            continue;
        const QByteArray rtf = mime.data(type);
        if (rtf.size() > maxRtfBytes)
            continue;
        if (const auto note = QuickNoteRichTextCodec::decode(rtf))
            return styleOnly(*note);
    }
    QuickNoteRichText note;
    QuickNoteTextRun run;
    run.text = noteText(mime.text());
    note.append(run);
    return note;
}

} // namespace RichNoteDocument
