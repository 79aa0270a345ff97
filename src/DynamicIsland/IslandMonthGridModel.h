#pragma once

#include "Services/Calendar/ChineseCalendarKit.h"
#include "Stores/TodoStore.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The calendar card's month: one cell per place of a Monday-first grid of six
// weeks (blanks before day 1 and after the last day included; the weeks past
// `weekRows` are blank and not shown), each day with its lunar text or
// festival, holiday marks and todo counts.
//
// The card moves `today` as the minute turns, so nothing is recomputed on a
// tick within the same day: the calendar facts of a day are kept per day key (the
// lunar calendar runs through ICU), the month is laid out again only when the
// month changes, and the todo counts of the month are taken in one pass over the
// list each time the list changes, not per cell and per tick.
class IslandMonthGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the calendar card's model")
    Q_PROPERTY(int month READ month NOTIFY monthChanged)
    Q_PROPERTY(int weekRows READ weekRows NOTIFY monthChanged)
    Q_PROPERTY(QString todayKey READ todayKey NOTIFY todayChanged)
    // "六月 / 初七" of today.
    Q_PROPERTY(QString lunarTitle READ lunarTitle NOTIFY todayChanged)
    // Moves on every change of the todo list: the day popover reads the list afresh.
    Q_PROPERTY(int todoRevision READ todoRevision NOTIFY todoRevisionChanged)

public:
    enum Role {
        DayRole = Qt::UserRole + 1, // day of the month; 0 for a blank
        DayKeyRole,
        SecondLineRole,     // festival, solar term or lunar day text
        SecondLineToneRole, // 0 lunar text, 1 festival, 2 solar term
        TodayRole,
        SelectedRole,
        HolidayRole,
        MakeupWorkdayRole,
        TodoCountRole,
        OpenCountRole,
        ToolTipRole,
    };

    // The grid of the month holding `day`: blanks before day 1 (the week starts
    // on Monday whatever the locale), number of days and of week rows.
    struct Layout {
        QDate first;
        int days = 0;
        int blanks = 0;
        int rows = 0;
    };
    [[nodiscard]] static Layout layout(QDate day);

    explicit IslandMonthGridModel(QObject *parent = nullptr);

    void setTodos(TodoStore *todos);
    // Moves today (and with it the month shown); the same day again costs a compare.
    void setToday(QDate today);
    [[nodiscard]] QDate today() const { return m_today; }

    [[nodiscard]] int month() const { return m_layout.first.month(); }
    [[nodiscard]] int weekRows() const { return m_layout.rows; }
    [[nodiscard]] QString todayKey() const { return m_todayKey; }
    [[nodiscard]] QString lunarTitle() const { return m_lunarTitle; }
    [[nodiscard]] int todoRevision() const { return m_todoRevision; }
    // How often a day's calendar facts were worked out (each day once while cached).
    [[nodiscard]] int dayInfoComputations() const { return m_dayInfoComputations; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A click on a day: it becomes the todo views' selected day.
    Q_INVOKABLE void select(const QString &dayKey);
    // The day popover's content for `dayKey` at `now`: "title" (the day as
    // "12月15日 周二"), "open" (the first open
    // todos as {title, important, due}, at most eight and at most `maxRows`),
    // "openCount", "moreCount" (the open todos left out) and "doneCount".
    Q_INVOKABLE QVariantMap dayTodos(const QString &dayKey, const QDateTime &now, int maxRows = 8) const;

Q_SIGNALS:
    void monthChanged();
    void todayChanged();
    void todoRevisionChanged();

private:
    struct Cell {
        int day = 0;
        QString key;
        ChineseCalendarKit::DayInfo info;
        qsizetype todoCount = 0;
        qsizetype openCount = 0;
    };
    void rebuildMonth();
    void recountTodos();
    void selectionChanged();
    [[nodiscard]] const ChineseCalendarKit::DayInfo &dayInfo(QDate day, const QString &key);
    [[nodiscard]] int cellIndex(const QString &key) const;
    void emitCellChanged(int index, const QList<int> &roles);

    QPointer<TodoStore> m_todos;
    QDate m_today;
    QString m_todayKey;
    QString m_lunarTitle;
    QString m_selectedKey;
    Layout m_layout;
    QList<Cell> m_cells;
    QHash<QString, ChineseCalendarKit::DayInfo> m_dayInfo;
    int m_dayInfoComputations = 0;
    int m_todoRevision = 0;
};
