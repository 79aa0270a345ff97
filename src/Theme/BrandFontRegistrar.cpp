#include "Theme/BrandFontRegistrar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace {

// The closest weights fonts-noto-cjk ships (it has no thin face).
QString standInFileName(const QString &brandFileName)
{
    if (brandFileName == BrandFontRegistry::boldFileName)
        return QStringLiteral("NotoSansCJK-Bold.ttc");
    if (brandFileName == BrandFontRegistry::thinFileName)
        return QStringLiteral("NotoSansCJK-Regular.ttc");
    return {};
}

// A collection holds one family per region; the interface is Simplified Chinese.
QString preferredFamily(const QStringList &families)
{
    for (const QString &family : families)
        if (family.endsWith(QLatin1String(" SC")))
            return family;
    // Needs a non-empty list, which registerFont checks before calling.
    return families.first();
}

} // namespace

BrandFontRegistry::BrandFontRegistry(QString resourcesDir, QString systemFontsDir)
    : m_resourcesDir(std::move(resourcesDir)), m_systemFontsDir(std::move(systemFontsDir))
{
}

bool BrandFontRegistry::registerBundledFonts()
{
    if (!m_didRegister) {
        m_didRegister = true; // before any work: a failed attempt is not repeated
        m_thinFamilyName = registerFont(thinFileName);
        m_boldFamilyName = registerFont(boldFileName);
    }
    // One known name is enough, so a single missing font does not fail the call.
    return m_thinFamilyName || m_boldFamilyName;
}

std::optional<QString> BrandFontRegistry::fontPath(const QString &fileName) const
{
    const QDir resources(m_resourcesDir);
    QStringList candidates{resources.filePath(fileName), resources.filePath(QStringLiteral("Font/") + fileName),
                           resources.filePath(QStringLiteral("Resources/Font/") + fileName)};
    if (const QString standIn = standInFileName(fileName); !standIn.isEmpty())
        candidates << QDir(m_systemFontsDir).filePath(standIn);
    for (const QString &candidate : std::as_const(candidates))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return std::nullopt;
}

std::optional<QString> BrandFontRegistry::registerFont(const QString &fileName) const
{
    const std::optional<QString> path = fontPath(fileName);
    if (!path)
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(*path);
    if (id < 0)
        return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // With no family reported, the requested file name without its extension serves as the name,
    // here AlimamaShuHeiTi-Bold for the bold font.
    if (families.isEmpty())
        return QString(fileName).remove(QStringLiteral(".ttf"));
    return preferredFamily(families);
}

namespace BrandFontRegistrar {

BrandFontRegistry &shared()
{
    // Built on the first call, which must come after the application object exists, since
    // applicationDirPath depends on it.
    static BrandFontRegistry registry(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvane"),
                                      QStringLiteral("/usr/share/fonts/opentype/noto"));
    return registry;
}

bool registerBundledFonts()
{
    return shared().registerBundledFonts();
}

} // namespace BrandFontRegistrar
