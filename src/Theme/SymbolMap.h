#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <span>

// Symbol images by the names views use ("house.fill", "music.note", ...), drawn
// with the Material Design Icons font. The one table every view goes through.
namespace SymbolMap {

struct Entry {
    const char *symbol;
    const char *iconName; // Material Design Icons name, for reference
    char32_t codepoint;
};

inline constexpr const char *fontPath =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

[[nodiscard]] std::span<const Entry> entries();
[[nodiscard]] const Entry *find(QStringView symbol);
// The glyph as text in fontFamily(); empty for a name the table does not know.
[[nodiscard]] QString glyph(QStringView symbol);
[[nodiscard]] QString fontFamily();

} // namespace SymbolMap

// `Symbols.glyph("house.fill")` with `font.family: Symbols.fontFamily` in QML.
class SymbolsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QString fontFamily() const { return SymbolMap::fontFamily(); }
    Q_INVOKABLE QString glyph(const QString &symbol) const { return SymbolMap::glyph(symbol); }
};
