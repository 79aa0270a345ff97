#pragma once

#include "Models/IslandExpand.h"
#include "Services/AI/AIMarkdownStyle.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "Stores/PomodoroEngine.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

#include <QObject>
#include <QtQml/qqml.h>

// The core library's objects as QML types, so a view declares
// `required property AppState appState` rather than `var` and qmllint checks
// every member it reads. The core links no Qt Qml, so they are registered here
// from outside. The application makes each one and hands it to the views; QML
// never creates them.

struct AppStateQmlType {
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_UNCREATABLE("made by the application")
};

struct AppSettingsQmlType {
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("made by the application")
};

// Its phase reads as `PomodoroEngine.PomodoroPhase.running`.
struct PomodoroEngineQmlType {
    Q_GADGET
    QML_FOREIGN(PomodoroEngine)
    QML_NAMED_ELEMENT(PomodoroEngine)
    QML_UNCREATABLE("made by the application")
    QML_EXTENDED_NAMESPACE(PomodoroPhases)
};

struct FileStagingStoreQmlType {
    Q_GADGET
    QML_FOREIGN(FileStagingStore)
    QML_NAMED_ELEMENT(FileStagingStore)
    QML_UNCREATABLE("made by the application")
};

struct TodoStoreQmlType {
    Q_GADGET
    QML_FOREIGN(TodoStore)
    QML_NAMED_ELEMENT(TodoStore)
    QML_UNCREATABLE("made by the application")
};

struct TodoSyncServiceQmlType {
    Q_GADGET
    QML_FOREIGN(TodoSyncService)
    QML_NAMED_ELEMENT(TodoSyncService)
    QML_UNCREATABLE("made by the application")
};

struct AIChatEngineQmlType {
    Q_GADGET
    QML_FOREIGN(AIChatEngine)
    QML_NAMED_ELEMENT(AIChatEngine)
    QML_UNCREATABLE("made by the application")
};

struct MusicNowPlayingStoreQmlType {
    Q_GADGET
    QML_FOREIGN(MusicNowPlayingStore)
    QML_NAMED_ELEMENT(MusicNowPlayingStore)
    QML_UNCREATABLE("made by the application")
};

struct SystemMetricsQmlType {
    Q_GADGET
    QML_FOREIGN(SystemMetrics)
    QML_NAMED_ELEMENT(SystemMetrics)
    QML_UNCREATABLE("made by the application")
};

struct WeatherServiceQmlType {
    Q_GADGET
    QML_FOREIGN(WeatherService)
    QML_NAMED_ELEMENT(WeatherService)
    QML_UNCREATABLE("made by the application")
};

// The island's closed expand choices, read as `IslandExpand.Speed.fast`.
namespace IslandExpandQml {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(IslandExpand)
QML_NAMED_ELEMENT(IslandExpand)
} // namespace IslandExpandQml

// The surface chat text stands on, read as `AIMarkdown.AIMarkdownStyle.islandDark`.
namespace AIMarkdownStyleQml {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(AIMarkdownStyles)
QML_NAMED_ELEMENT(AIMarkdown)
} // namespace AIMarkdownStyleQml
