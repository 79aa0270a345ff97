#pragma once

#include "Models/CompactIconKind.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// What the home page shows beyond the settings it binds directly: the side-label
// texts of the twenty kinds, the focus timer and music state of the pill preview,
// and the module cards with the action of each card's button.
//
// The labels are read from the label source once a second while the page is
// active and published only when one of them changed, so an idle second redraws
// nothing; a second in which the clock label turns redraws that label alone.
class HomePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged REQUIRED)
    // Shown and not minimised: the labels tick only then.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // Every side-label kind in order, each {id, title}.
    Q_PROPERTY(QVariantList iconKinds READ iconKinds CONSTANT)
    // Every module in order, each {id, title, subtitle, button} ("" for no button).
    Q_PROPERTY(QVariantList modules READ modules CONSTANT)
    // Kind raw value to its label text (line breaks kept).
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY labelsChanged)
    Q_PROPERTY(bool focusRunning READ focusRunning NOTIFY focusChanged)
    Q_PROPERTY(QString focusTime READ focusTime NOTIFY focusChanged)
    // The music module is on and a source is live.
    Q_PROPERTY(bool musicLive READ musicLive NOTIFY musicLiveChanged)

public:
    using LabelSource = std::function<QString(CompactIconKind)>;
    static constexpr int labelTickMs = 1000;

    explicit HomePageModel(QObject *parent = nullptr);

    // Where every page reads its labels from (the metrics' last sample). Until a
    // source is set each label reads as a dash.
    static void setLabelSource(LabelSource source);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);
    [[nodiscard]] bool active() const { return m_tick.isActive(); }
    void setActive(bool on);

    [[nodiscard]] static QVariantList iconKinds();
    [[nodiscard]] static QVariantList modules();
    [[nodiscard]] QVariantMap labels() const { return m_labels; }
    [[nodiscard]] bool focusRunning() const;
    [[nodiscard]] QString focusTime() const;
    [[nodiscard]] bool musicLive() const;

    // The switch of a module's card.
    Q_INVOKABLE void setModule(const QString &module, bool enabled);
    // The button of a module's card: its page in the main window, or its panel in
    // the island (opening the island, whether the module is on or not).
    Q_INVOKABLE void openModule(const QString &module);
    // Reads every label again; publishes only when one changed.
    Q_INVOKABLE void refreshLabels();

Q_SIGNALS:
    void appStateChanged();
    void activeChanged();
    void labelsChanged();
    void focusChanged();
    void musicLiveChanged();

private:
    QPointer<AppState> m_appState;
    QVariantMap m_labels;
    QTimer m_tick;
    bool m_musicLive = false;
    QList<QMetaObject::Connection> m_connections;
    void updateMusicLive();
};
