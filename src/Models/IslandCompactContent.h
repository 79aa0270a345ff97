#pragma once

#include <QString>

#include <variant>

// The one thing the collapsed pill shows.
struct IslandCompactContent {
    struct Pomodoro {
        QString time;
        bool operator==(const Pomodoro &) const = default;
    };
    struct HighPriorityNotice {
        QString title;
        bool operator==(const HighPriorityNotice &) const = default;
    };
    struct FrontApp {
        QString name;
        QString detail;
        bool operator==(const FrontApp &) const = default;
    };
    struct Music {
        QString title;
        bool operator==(const Music &) const = default;
    };
    struct Idle {
        bool operator==(const Idle &) const = default;
    };

    std::variant<Pomodoro, HighPriorityNotice, FrontApp, Music, Idle> value{Idle{}};

    static IslandCompactContent pomodoro(QString time) { return {Pomodoro{std::move(time)}}; }
    static IslandCompactContent highPriorityNotice(QString title) { return {HighPriorityNotice{std::move(title)}}; }
    static IslandCompactContent frontApp(QString name, QString detail)
    {
        return {FrontApp{std::move(name), std::move(detail)}};
    }
    static IslandCompactContent music(QString title) { return {Music{std::move(title)}}; }
    static IslandCompactContent idle() { return {Idle{}}; }

    template <typename Case> [[nodiscard]] bool is() const { return std::holds_alternative<Case>(value); }
    template <typename Case> [[nodiscard]] const Case *as() const { return std::get_if<Case>(&value); }

    bool operator==(const IslandCompactContent &) const = default;
};
