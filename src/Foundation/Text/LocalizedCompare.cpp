#include "Foundation/Text/LocalizedCompare.h"

#include <QLocale>

#include <algorithm>
#include <memory>

#include <unicode/coll.h>

namespace LocalizedCompare {
namespace {

// The user's collator with case ignored; null when ICU has none.
std::shared_ptr<icu::Collator> makeCollator(bool numeric)
{
    const QString name = QLocale::system().name();
    const icu::Locale locale =
        name == QLatin1String("C") ? icu::Locale::getRoot() : icu::Locale(name.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setStrength(icu::Collator::SECONDARY);
    if (numeric)
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

Less collatorLess(bool numeric)
{
    std::shared_ptr<icu::Collator> collator = makeCollator(numeric);
    if (!collator)
        return [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    return [collator](const QString &a, const QString &b) {
        UErrorCode error = U_ZERO_ERROR;
        return collator->compare(reinterpret_cast<const char16_t *>(a.utf16()), int32_t(a.size()),
                                 reinterpret_cast<const char16_t *>(b.utf16()), int32_t(b.size()), error) == UCOL_LESS;
    };
}

} // namespace

std::vector<std::string> caseInsensitiveSortKeys(const QList<QString> &names)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(names.size()));
    const std::shared_ptr<icu::Collator> collator = makeCollator(false);
    for (const QString &name : names) {
        if (!collator) {
            // Without ICU: case-folded UTF-16 code units, big-endian, so bytes sort as units do.
            std::string key;
            for (QChar c : name.toCaseFolded())
                key += {char(c.unicode() >> 8), char(c.unicode() & 0xff)};
            keys.push_back(std::move(key));
            continue;
        }
        const auto *text = reinterpret_cast<const char16_t *>(name.utf16());
        const auto length = int32_t(name.size());
        std::string key(64, '\0');
        int32_t needed =
            collator->getSortKey(text, length, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
        if (needed > int32_t(key.size())) {
            key.resize(size_t(needed));
            needed = collator->getSortKey(text, length, reinterpret_cast<uint8_t *>(key.data()), needed);
        }
        // The key ends with a zero byte that is not part of it.
        key.resize(size_t(std::max(needed - 1, 0)));
        keys.push_back(std::move(key));
    }
    return keys;
}

Less caseInsensitiveLess()
{
    return collatorLess(false);
}

Less standardLess()
{
    return collatorLess(true);
}

} // namespace LocalizedCompare
