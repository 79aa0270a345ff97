#include "Foundation/Text/LocalizedCompare.h"

#include <QLocale>

#include <memory>

#include <unicode/coll.h>

namespace LocalizedCompare {
namespace {

Less collatorLess(bool numeric)
{
    const QString name = QLocale::system().name();
    const icu::Locale locale =
        name == QLatin1String("C") ? icu::Locale::getRoot() : icu::Locale(name.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator)
        return [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    collator->setStrength(icu::Collator::SECONDARY);
    if (numeric)
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return [collator](const QString &a, const QString &b) {
        UErrorCode error = U_ZERO_ERROR;
        return collator->compare(reinterpret_cast<const char16_t *>(a.utf16()), int32_t(a.size()),
                                 reinterpret_cast<const char16_t *>(b.utf16()), int32_t(b.size()), error) == UCOL_LESS;
    };
}

} // namespace

Less caseInsensitiveLess()
{
    return collatorLess(false);
}

Less standardLess()
{
    return collatorLess(true);
}

} // namespace LocalizedCompare
