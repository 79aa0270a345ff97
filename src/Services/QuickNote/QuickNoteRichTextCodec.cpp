#include "Services/QuickNote/QuickNoteRichTextCodec.h"

#include "Services/QuickNote/RtfReader.h"

#include <cmath>

namespace QuickNoteRichTextCodec {

namespace {

void appendEscaped(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\par ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u >= 0x80) {
            // One \uN per UTF-16 unit (signed 16-bit), with '?' for readers without Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
        // Other control characters have no place in a note and are left out.
    }
}

} // namespace

std::optional<QByteArray> encode(const QuickNoteRichText &note)
{
    QList<QColor> colors;
    for (const QuickNoteTextRun &run : note.runs) {
        const QColor opaque = run.color.isValid() ? run.color.toRgb() : QColor();
        if (opaque.isValid() && !colors.contains(QColor(opaque.rgb())))
            colors.append(QColor(opaque.rgb()));
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Sans;}}\n{\\colortbl;";
    for (const QColor &color : colors)
        out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue" +
               QByteArray::number(color.blue()) + ';';
    out += "}\n\\pard\\plain\\f0\n";
    for (const QuickNoteTextRun &run : note.runs) {
        out += "{\\plain\\f0";
        if (run.bold)
            out += "\\b";
        if (run.italic)
            out += "\\i";
        if (run.underline)
            out += "\\ul";
        if (run.color.isValid())
            out += "\\cf" + QByteArray::number(colors.indexOf(QColor(run.color.toRgb().rgb())) + 1);
        if (run.pointSize > 0 && std::isfinite(run.pointSize))
            out += "\\fs" + QByteArray::number(qRound(std::min(run.pointSize, 1638.0) * 2));
        out += ' ';
        appendEscaped(out, run.text);
        out += "}\n";
    }
    out += "}";
    return out;
}

std::optional<QuickNoteRichText> decode(const QByteArray &rtf)
{
    return RtfReader::read(rtf, maxInputBytes, maxGroupDepth);
}

QuickNoteRichText fromPlain(const QString &text, const QuickNoteStyle &style)
{
    QuickNoteRichText note;
    if (text.trimmed().isEmpty())
        return note;
    QuickNoteTextRun run;
    run.text = text;
    run.bold = style.bold;
    run.italic = style.italic;
    run.underline = style.underline;
    run.color = QColor(Qt::white);
    run.pointSize = 13.0;
    note.runs.append(run);
    return note;
}

} // namespace QuickNoteRichTextCodec
