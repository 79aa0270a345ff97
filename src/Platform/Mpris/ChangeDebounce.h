#pragma once

#include <QObject>
#include <QTimer>

// Folds a burst of change signals into one fired(): it comes once the signals
// pause for `quietMs`, and at the latest `maxDelayMs` after the first signal
// still waiting, so a source that never pauses is still reported.
class ChangeDebounce : public QObject {
    Q_OBJECT
public:
    ChangeDebounce(int quietMs, int maxDelayMs, QObject *parent = nullptr);

    void poke();

Q_SIGNALS:
    void fired();

private:
    void fire();

    QTimer m_quiet;
    QTimer m_deadline;
};
