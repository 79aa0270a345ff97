/*
 * Copies a stored value that could not be decoded in full to a second key of the same domain, so
 * that a later save over the original key does not lose it.
 */
#include "Stores/StoredArray.h"

#include <QDateTime>

namespace StoredArray {

QString backupKey(const QString &key)
{
    return key + QStringLiteral(".unreadable");
}

void keepAside(PreferencesDomain &domain, const QString &key, const QVariant &raw, const Logger &log,
               const QStringList &problems, bool nothingRead)
{
    const QString backup = backupKey(key);
    QVariantMap kept = domain.storedObject(backup).toMap();
    bool alreadyKept = false;
    // The comparison is by value, so a broken value that is loaded again at the next launch finds
    // its copy and takes no second slot.
    for (const QVariant &value : std::as_const(kept))
        alreadyKept = alreadyKept || value == raw;
    if (!alreadyKept) {
        // Two finds within one millisecond must not replace each other.
        const QString found = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        QString slot = found;
        // The first find keeps the plain time, a second one in that millisecond gets " #2", and a
        // third " #3".
        for (int n = 2; kept.contains(slot); ++n)
            slot = found + QStringLiteral(" #%1").arg(n);
        kept.insert(slot, raw);
        domain.set(backup, kept);
    }
    // The problems name keys and positions only, never stored content.
    log.warning(QStringLiteral("Stored value could not be read in full; kept aside"),
                {{QStringLiteral("key"), key},
                 {QStringLiteral("backupKey"), backup},
                 {QStringLiteral("problems"), problems.join(QStringLiteral("; "))}});
    domain.noteValueKeptAside(key, backup, nothingRead);
}

} // namespace StoredArray
