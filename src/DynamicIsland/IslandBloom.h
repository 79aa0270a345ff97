#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// How far the expanded island's content has bloomed: 0 nothing, 1 the top bar and
// panel, 2 the backdrop, k + 2 the module card at index k. On the first
// expansion of the process the stages come one per stagger step; once the island
// is prewarmed the full stage is set at once.
//
// Every step carries the token of the bloom that scheduled it. Any later bloom,
// jump or collapse takes a new token, so a step left over from an earlier bloom
// does nothing (it cannot lower the stage after a jump to the full stage).
class IslandBloom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool contentBloomed READ contentBloomed WRITE setContentBloomed NOTIFY contentBloomedChanged)
    Q_PROPERTY(bool prewarmed READ prewarmed WRITE setPrewarmed NOTIFY prewarmedChanged)
    Q_PROPERTY(int moduleCount READ moduleCount WRITE setModuleCount NOTIFY moduleCountChanged)

public:
    // Runs `step` on the GUI thread after `delayMs` (0: on the next turn).
    using Scheduler = std::function<void(int delayMs, std::function<void()> step)>;

    explicit IslandBloom(QObject *parent = nullptr);

    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }

    [[nodiscard]] int stage() const { return m_stage; }
    [[nodiscard]] int fullStage() const { return m_moduleCount + 2; }
    [[nodiscard]] bool contentBloomed() const { return m_contentBloomed; }
    [[nodiscard]] bool prewarmed() const { return m_prewarmed; }
    [[nodiscard]] int moduleCount() const { return m_moduleCount; }
    void setContentBloomed(bool on);
    void setPrewarmed(bool on);
    void setModuleCount(int count);

    // The shell appeared: bloom now if its content is due.
    Q_INVOKABLE void appear();

Q_SIGNALS:
    void stageChanged();
    void contentBloomedChanged();
    void prewarmedChanged();
    void moduleCountChanged();

private:
    void beginStaggeredBloom();
    void advance(int from, int target, quint64 token);
    void jumpToFull();
    void setStage(int stage);

    Scheduler m_schedule;
    int m_stage = 0;
    bool m_contentBloomed = false;
    bool m_prewarmed = false;
    int m_moduleCount = 0;
    quint64 m_token = 0;
};
