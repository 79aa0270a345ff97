#include "Theme/SymbolMap.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>

namespace SymbolMap {

namespace {
// Sorted by symbol name. Codepoints are those of the Debian package
// fonts-materialdesignicons-webfont (Material Design Icons 1.6).
constexpr Entry kEntries[] = {
    {"antenna.radiowaves.left.and.right", "access-point-network", 0xF003},
    {"app.fill", "apps", 0xF03B},
    {"archivebox", "archive", 0xF03C},
    {"arrow.clockwise", "refresh", 0xF450},
    {"arrow.counterclockwise", "undo", 0xF54C},
    {"arrow.down", "arrow-down", 0xF045},
    {"arrow.down.app", "download", 0xF1DA},
    {"arrow.left.and.right.righttriangle.left.righttriangle.right", "swap-horizontal", 0xF4E1},
    {"arrow.left.and.right.righttriangle.left.righttriangle.right.fill", "swap-horizontal", 0xF4E1},
    {"arrow.triangle.2.circlepath", "sync", 0xF4E6},
    {"arrow.up", "arrow-up", 0xF05D},
    {"arrow.up.arrow.down", "swap-vertical", 0xF4E2},
    {"arrow.up.right", "arrow-top-right", 0xF05C},
    {"backward.fill", "rewind", 0xF45F},
    {"battery.25", "battery-30", 0xF07C},
    {"battery.75", "battery-80", 0xF081},
    {"beach.umbrella.fill", "beach", 0xF092},
    {"bed.double", "hotel", 0xF2E3},
    {"bell", "bell-outline", 0xF09C},
    {"bell.badge", "bell-ring-outline", 0xF09F},
    {"bell.badge.fill", "bell-ring", 0xF09E},
    {"bell.fill", "bell", 0xF09A},
    {"bolt.fill", "flash", 0xF241},
    {"bolt.horizontal.circle.fill", "flash-auto", 0xF242},
    {"bubble.left.and.bubble.right", "forum", 0xF28C},
    {"calendar", "calendar", 0xF0ED},
    {"camera.fill", "camera", 0xF100},
    {"checklist", "checkbox-multiple-marked-outline", 0xF139},
    {"checkmark", "check", 0xF12C},
    {"checkmark.circle.fill", "check-circle", 0xF5E0},
    {"checkmark.square.fill", "checkbox-marked", 0xF132},
    {"chevron.down", "chevron-down", 0xF140},
    {"chevron.left", "chevron-left", 0xF141},
    {"chevron.left.forwardslash.chevron.right", "code-tags", 0xF174},
    {"chevron.right", "chevron-right", 0xF142},
    {"chevron.up", "chevron-up", 0xF143},
    {"chevron.up.chevron.down", "unfold-more", 0xF54F},
    {"circle", "checkbox-blank-circle-outline", 0xF130},
    {"clock", "clock", 0xF150},
    {"clock.arrow.circlepath", "history", 0xF2DA},
    {"cloud.bolt.rain", "weather-lightning", 0xF593},
    {"cloud.bolt.rain.fill", "weather-lightning", 0xF593},
    {"cloud.drizzle.fill", "weather-rainy", 0xF597},
    {"cloud.fill", "weather-cloudy", 0xF590},
    {"cloud.fog.fill", "weather-fog", 0xF591},
    {"cloud.heavyrain.fill", "weather-pouring", 0xF596},
    {"cloud.rain.fill", "weather-rainy", 0xF597},
    {"cloud.snow.fill", "weather-snowy", 0xF598},
    {"cloud.sun.fill", "weather-partlycloudy", 0xF595},
    {"command.square.fill", "apple-keyboard-command", 0xF633},
    {"cpu", "chip", 0xF61A},
    {"cube.box", "package-variant-closed", 0xF3D7},
    {"desktopcomputer", "desktop-mac", 0xF1C4},
    {"doc", "file", 0xF214},
    {"doc.on.doc", "content-copy", 0xF18F},
    {"doc.richtext", "file-document-box", 0xF21A},
    {"doc.text", "file-document", 0xF219},
    {"doc.text.magnifyingglass", "file-find", 0xF21E},
    {"drop", "water-percent", 0xF58E},
    {"drop.fill", "water", 0xF58C},
    {"ellipsis.circle", "dots-horizontal", 0xF1D8},
    {"exclamationmark.circle.fill", "alert-circle", 0xF028},
    {"exclamationmark.triangle", "alert", 0xF026},
    {"externaldrive", "usb", 0xF553},
    {"eye", "eye", 0xF208},
    {"eye.fill", "eye", 0xF208},
    {"figure.walk", "walk", 0xF583},
    {"film", "filmstrip", 0xF230},
    {"flag", "flag", 0xF23B},
    {"folder", "folder-outline", 0xF256},
    {"folder.fill", "folder", 0xF24B},
    {"forward.end.fill", "skip-next", 0xF4AD},
    {"forward.fill", "fast-forward", 0xF211},
    {"gearshape", "settings", 0xF493},
    {"globe", "web", 0xF59F},
    {"headphones", "headphones", 0xF2CB},
    {"heart", "heart-outline", 0xF2D5},
    {"heart.fill", "heart", 0xF2D1},
    {"hourglass", "timer-sand", 0xF51F},
    {"house.fill", "home", 0xF2DC},
    {"inbox", "inbox", 0xF2FB},
    {"info.circle", "information-outline", 0xF2FD},
    {"internaldrive", "harddisk", 0xF2CA},
    {"lifepreserver", "help-circle", 0xF2D7},
    {"line.3.horizontal.decrease.circle", "filter-variant", 0xF236},
    {"list.bullet", "format-list-bulleted", 0xF279},
    {"list.bullet.rectangle", "view-list", 0xF572},
    {"location.fill", "map-marker", 0xF34E},
    {"lock.fill", "lock", 0xF33E},
    {"lock.open", "lock-open-outline", 0xF340},
    {"lock.open.fill", "lock-open", 0xF33F},
    {"magnifyingglass", "magnify", 0xF349},
    {"memorychip", "memory", 0xF35B},
    {"minus.circle.fill", "minus-circle", 0xF376},
    {"moon.stars", "weather-night", 0xF594},
    {"moon.zzz", "sleep", 0xF4B2},
    {"music.note", "music-note", 0xF387},
    {"music.note.list", "playlist-play", 0xF411},
    {"music.quarternote.3", "music-note-eighth", 0xF388},
    {"party.popper.fill", "cake-variant", 0xF0EB},
    {"pause.fill", "pause", 0xF3E4},
    {"pencil", "pencil", 0xF3EB},
    {"person.crop.circle", "account-circle", 0xF009},
    {"photo", "image", 0xF2E9},
    {"photo.badge.exclamationmark", "image-broken", 0xF2ED},
    {"photo.on.rectangle", "image-multiple", 0xF2F9},
    {"play.circle.fill", "play-circle", 0xF40C},
    {"play.fill", "play", 0xF40A},
    {"plus", "plus", 0xF415},
    {"plus.circle", "plus-circle-outline", 0xF419},
    {"plus.circle.fill", "plus-circle", 0xF417},
    {"questionmark.circle", "help-circle-outline", 0xF625},
    {"safari", "compass", 0xF18C},
    {"slider.horizontal.3", "tune", 0xF62E},
    {"sparkles", "auto-fix", 0xF068},
    {"square", "checkbox-blank-outline", 0xF131},
    {"square.grid.2x2", "view-module", 0xF573},
    {"square.grid.2x2.fill", "view-module", 0xF573},
    {"square.grid.3x3.fill", "view-grid", 0xF570},
    {"squareshape.split.3x3", "grid", 0xF2C1},
    {"sun.max.fill", "weather-sunny", 0xF599},
    {"sun.min.fill", "white-balance-sunny", 0xF5A8},
    {"thermometer.medium", "thermometer", 0xF50F},
    {"timer", "timer", 0xF51B},
    {"trash", "delete", 0xF1C0},
    {"trash.circle.fill", "delete-forever", 0xF5E8},
    {"trash.fill", "delete", 0xF1C0},
    {"tray.and.arrow.down", "download", 0xF1DA},
    {"tray.fill", "inbox", 0xF2FB},
    {"tray.full.fill", "inbox", 0xF2FB},
    {"umbrella", "umbrella", 0xF54A},
    {"wand.and.stars", "auto-fix", 0xF068},
    {"wave.3.right", "wifi", 0xF5A9},
    {"wave.3.right.circle", "access-point", 0xF002},
    {"waveform", "pulse", 0xF430},
    {"wifi", "wifi", 0xF5A9},
    {"wind", "weather-windy", 0xF59D},
    {"xmark", "close", 0xF156},
    {"xmark.circle.fill", "close-circle", 0xF159},
};
} // namespace

std::span<const Entry> entries()
{
    return kEntries;
}

const Entry *find(QStringView symbol)
{
    const QByteArray key = symbol.toUtf8();
    const auto *it = std::lower_bound(std::begin(kEntries), std::end(kEntries), key,
                                      [](const Entry &e, const QByteArray &k) { return qstrcmp(e.symbol, k) < 0; });
    return it != std::end(kEntries) && key == it->symbol ? it : nullptr;
}

QString glyph(QStringView symbol)
{
    const Entry *entry = find(symbol);
    return entry ? QString::fromUcs4(&entry->codepoint, 1) : QString();
}

QString fontFamily()
{
    static const QString family = [] {
        // Installed system-wide by the package. The file is registered only for
        // sessions whose font configuration does not list it: adding a font
        // makes every window lay all its text out again.
        const QString installed = QStringLiteral("Material Design Icons");
        if (QFontDatabase::hasFamily(installed))
            return installed;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontPath));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? installed : families.first();
    }();
    return family;
}

} // namespace SymbolMap
