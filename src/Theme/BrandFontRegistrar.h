#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the brand's two display fonts and registers them for this process only
// (QFontDatabase::addApplicationFont), reporting each one's family name.
//
// The files are looked for in the resources folder: at its top, in "Font", then in
// "Resources/Font". Where the brand files are not installed, the matching weight
// of the Noto Sans CJK faces from the distribution's fonts-noto-cjk package
// stands in, so the headers still get a display face with Chinese glyphs.
class BrandFontRegistry {
public:
    static inline const QString thinFileName = QStringLiteral("AlimamaFangYuanTiVF-Thin.ttf");
    static inline const QString boldFileName = QStringLiteral("AlimamaShuHeiTi-Bold.ttf");

    // `resourcesDir`: the application's resources; `systemFontsDir`: where the
    // distribution keeps the stand-in faces.
    BrandFontRegistry(QString resourcesDir, QString systemFontsDir);

    // Registers both fonts on the first call; later calls only report. True when
    // at least one family name is known.
    bool registerBundledFonts();

    [[nodiscard]] bool didRegister() const { return m_didRegister; }
    [[nodiscard]] const std::optional<QString> &thinFamilyName() const { return m_thinFamilyName; }
    [[nodiscard]] const std::optional<QString> &boldFamilyName() const { return m_boldFamilyName; }

    // Where the named font file lies, if anywhere.
    [[nodiscard]] std::optional<QString> fontPath(const QString &fileName) const;

private:
    std::optional<QString> registerFont(const QString &fileName) const;

    QString m_resourcesDir;
    QString m_systemFontsDir;
    bool m_didRegister = false;
    std::optional<QString> m_thinFamilyName;
    std::optional<QString> m_boldFamilyName;
};

// The process-wide registry over the installed resources, used on the GUI thread.
namespace BrandFontRegistrar {
BrandFontRegistry &shared();
bool registerBundledFonts();
} // namespace BrandFontRegistrar
