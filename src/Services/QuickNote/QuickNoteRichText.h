#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The quick note as rich text: runs of text with one character format each.
// Line breaks are '\n' inside the text.
struct QuickNoteTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;           // invalid: the view's default colour
    double pointSize = 0.0; // 0: the view's default size

    [[nodiscard]] bool sameFormat(const QuickNoteTextRun &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline && color == other.color &&
               pointSize == other.pointSize;
    }
    friend bool operator==(const QuickNoteTextRun &, const QuickNoteTextRun &) = default;
};

struct QuickNoteRichText {
    QList<QuickNoteTextRun> runs;

    [[nodiscard]] QString plainText() const
    {
        QString text;
        for (const QuickNoteTextRun &run : runs)
            text += run.text;
        return text;
    }
    // Appends text in the given format, joining it to the last run when the format matches.
    void append(const QuickNoteTextRun &run)
    {
        if (run.text.isEmpty())
            return;
        if (!runs.isEmpty() && runs.last().sameFormat(run))
            runs.last().text += run.text;
        else
            runs.append(run);
    }
    friend bool operator==(const QuickNoteRichText &, const QuickNoteRichText &) = default;
};
