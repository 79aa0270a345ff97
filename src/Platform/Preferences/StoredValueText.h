#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The JSON text of one stored preference value ({"bool":true}, {"int":"80"},
// {"double":2.5}, {"string":"..."}, {"data":"<Base64>"}, {"array":[...]},
// {"dict":{...}}), read straight from its bytes: checked without building
// anything, decoded, or, for an array of strings, read as its distinct strings.
//
// What reads is what Qt's JSON reader takes, followed by the kinds above: bytes
// that are not UTF-8, a number out of a double's range, nesting deeper than the
// reader allows, or a value of another shape do not read. Within that, the reader
// is as lenient as Qt's (control characters in strings, "\x" read as "x", "1."),
// so a file that read before reads the same.
namespace StoredValueText {

// The index just past the stored value that starts at `at` (after white space),
// when one that reads stands there; -1 otherwise.
qsizetype readEnd(QByteArrayView json, qsizetype at);

// The value of `text`, which holds one stored value and nothing else but white space.
std::optional<QVariant> decoded(QByteArrayView text);

// The strings of an array, each once, in the order they first come.
struct Strings {
    QStringList distinct;
    bool onlyStrings = true; // false: the array also holds values of other kinds (not among `distinct`)
};
// The strings of the array in `text`; nothing when it is not an array that reads.
// An array of {"string":...} elements is read without decoding it: repeats cost a
// pass over their bytes, not a value each.
std::optional<Strings> distinctStrings(QByteArrayView text);
// The same for a decoded value.
std::optional<Strings> distinctStrings(const QVariant &value);

// Plain Base64: digits, then "=" or "==" only where they pad the text to a
// multiple of four; what a data value may hold.
bool isPlainBase64(QByteArrayView text);

// The JSON string that starts (at its opening quote) at `at`: its text, and the
// index just past its closing quote; nothing when it does not read.
std::optional<std::pair<QString, qsizetype>> string(QByteArrayView json, qsizetype at);

} // namespace StoredValueText
