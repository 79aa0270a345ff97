#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// What one update check found out.
struct UpdateCheckOutcome {
    enum class Result { updateAvailable, upToDate, failed };
    Result result = Result::failed;
    QString currentVersion;
    QString newestVersion; // as the feed shows it; empty when the check failed
    QUrl downloadPage;     // where the newer version is offered; only with updateAvailable
};

// The updater's own settings, fixed by the build like a bundle's metadata; the
// program's code does not choose them.
struct SoftwareUpdaterConfiguration {
    QUrl feedUrl;                   // https, or http on a loopback address
    QUrl fallbackDownloadPage;      // when the newest release links to no page of its own
    QString currentVersion;         // dotted numbers
    int transferTimeoutMs = 20'000; // without any data moving
    int deadlineMs = 60'000;        // for the whole check
    qint64 maxFeedBytes = 1 << 20;

    // The build's version and feed; CORVANE_APPCAST_URL in the environment
    // points the updater at another feed.
    [[nodiscard]] static SoftwareUpdaterConfiguration standard();
};

// A check-only updater: on request it reads the appcast feed, compares the newest
// release with the running version and hands the outcome to its presenter, which
// lets the user open the download page. It never downloads or runs
// anything else, and never checks on its own accord.
class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    using Presenter = std::function<void(const UpdateCheckOutcome &)>;

    explicit SoftwareUpdater(SoftwareUpdaterConfiguration configuration = SoftwareUpdaterConfiguration::standard(),
                             QObject *parent = nullptr);
    ~SoftwareUpdater() override;

    // A check the user asked for. While one runs, further requests are ignored.
    void checkForUpdates();
    [[nodiscard]] bool isChecking() const { return !m_reply.isNull(); }

    [[nodiscard]] const SoftwareUpdaterConfiguration &configuration() const { return m_configuration; }
    // Shows each outcome to the user. None by default: the application installs
    // its window (checkFinished is emitted either way).
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

Q_SIGNALS:
    void checkFinished(const UpdateCheckOutcome &outcome);

private:
    void abortCheck(const QString &reason);
    void replyFinished(QNetworkReply *reply, const QByteArray &body);
    [[nodiscard]] UpdateCheckOutcome evaluate(const QByteArray &feed) const;
    void finish(const UpdateCheckOutcome &outcome);
    [[nodiscard]] UpdateCheckOutcome failure(const QString &reason) const;

    SoftwareUpdaterConfiguration m_configuration;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_abortReason;
    QTimer m_deadline;
    Presenter m_presenter;
};
