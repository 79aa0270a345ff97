#include "Models/StoredJson.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace StoredJson {
namespace {
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 kReferenceEpochMs = 978307200000;
} // namespace

double dateToJson(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime dateFromJson(double secondsSince2001)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + qint64(std::llround(secondsSince2001 * 1000.0)),
                                          QTimeZone::utc());
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !isHexDigit(c))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

std::optional<qint64> integerFromJson(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // toInteger() answers its default for fractions and out-of-range values; two
    // different defaults tell such a value from a stored number equal to one of them.
    const qint64 a = v.toInteger(std::numeric_limits<qint64>::min());
    const qint64 b = v.toInteger(std::numeric_limits<qint64>::max());
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<QDateTime> dateFromJsonValue(const QJsonValue &v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    const double seconds = v.toDouble();
    // Keep the millisecond arithmetic inside qint64.
    if (std::fabs(seconds) > 9.0e12)
        return std::nullopt;
    return dateFromJson(seconds);
}

std::optional<QUuid> uuidFromJsonValue(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    return uuidFromText(v.toString());
}

ObjectReader::ObjectReader(const QJsonValue &value)
{
    if (value.isObject())
        m_object = value.toObject();
    else
        m_error = QStringLiteral("not an object");
}

void ObjectReader::fail(const QString &key, const QString &reason)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("\"%1\": %2").arg(key, reason);
}

bool ObjectReader::finish(QString *error) const
{
    if (error && !ok())
        *error = m_error;
    return ok();
}

} // namespace StoredJson
