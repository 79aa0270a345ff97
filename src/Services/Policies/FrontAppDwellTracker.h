#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Decides when the frontmost application has stayed in front long enough to
// count. Settling happens only when asked: nothing runs in between.
class FrontAppDwellTracker {
public:
    FrontAppDwellTracker();

    // The path last noted; empty when no application is in front.
    [[nodiscard]] const QString &currentPath() const { return m_currentPath; }

    // Noting the same path again keeps its dwell clock running.
    void noteFrontApp(const QString &path, const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The last path that stayed for at least `dwellSeconds`. While a newly noted
    // path waits for its own dwell time the one that settled before it keeps
    // counting; with no application in front there is none.
    std::optional<QString> settledPath(double dwellSeconds, const QDateTime &now = QDateTime::currentDateTimeUtc());

    void reset();

private:
    QString m_currentPath;
    QString m_settledPath;
    QDateTime m_changedAt;
};
