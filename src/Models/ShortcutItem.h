#pragma once

#include <QHash>
#include <QString>

// One of the user's shortcuts. `source` says where the name came from: "cli" for
// the shortcuts tool's listing, "filesystem" for the folder and database fallback.
struct ShortcutItem {
    QString name;
    QString source;

    [[nodiscard]] const QString &id() const { return name; }
    bool operator==(const ShortcutItem &) const = default;
};

inline size_t qHash(const ShortcutItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.name, item.source);
}
