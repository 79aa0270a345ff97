#pragma once

#include "Views/TodoKit/TodoListModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class ScheduledWork;

// The island todos card's list and header figures: the overdue todos, then
// today's other open todos, each group under its header; today's done and total
// counts for the ring; and the quick add. The card keeps to today whatever day
// the todo page or the calendar card shows.
class IslandTodosModel : public TodoListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int totalToday READ totalToday NOTIFY refreshed)
    Q_PROPERTY(int doneToday READ doneToday NOTIFY refreshed)
    Q_PROPERTY(int visibleOpenCount READ visibleOpenCount NOTIFY refreshed)
    // Where the last add went, for `noticeDuration` after it; empty otherwise.
    Q_PROPERTY(QString addedNotice READ addedNotice NOTIFY addedNoticeChanged)

public:
    static constexpr std::chrono::milliseconds noticeDuration{2500};

    explicit IslandTodosModel(QObject *parent = nullptr);
    ~IslandTodosModel() override;

    [[nodiscard]] int totalToday() const;
    [[nodiscard]] int doneToday() const;
    [[nodiscard]] int visibleOpenCount() const;
    [[nodiscard]] QString addedNotice() const { return m_addedNotice; }

    // Return in the quick-add field. A blank draft adds nothing and the field
    // keeps it (false); a phrase goes to the natural-language quick add (on the
    // day it names, else today); any other text becomes one todo today. True
    // when the field should empty.
    Q_INVOKABLE bool submitDraft(const QString &draft);

Q_SIGNALS:
    void addedNoticeChanged();

protected:
    [[nodiscard]] QList<TodoListEntry> buildEntries() const override;

private:
    [[nodiscard]] QString day() const;
    void setAddedNotice(const QString &notice);

    QString m_addedNotice;
    std::shared_ptr<ScheduledWork> m_noticeEnd;
};
