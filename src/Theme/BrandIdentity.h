#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The product's identity strings: window titles, the status menu, the island's top
// bar, the about page and the assistant's prompts all read them from here.
namespace BrandIdentity {

inline const QString appName = QStringLiteral("Corvane");
inline const QString tagline = QStringLiteral("灵动 · 高效 · 极致");
inline const QString marketingVersion = QStringLiteral(CORVANE_APP_VERSION);
inline const QString feedbackSubject = QStringLiteral("Corvane Feedback");
inline const QString feedbackEmail = QStringLiteral("feedback@corvane.app");
inline const QString aiAssistantRole = QStringLiteral(
    "你是 Corvane 灵动岛智能协作助手，帮助用户在 Linux 上高效完成待办、文件与通知相关工作。回复使用简洁中文。");

} // namespace BrandIdentity

// The product's web pages and feedback mail, opened in the user's browser and
// mail program.
namespace BrandLinks {

inline const QString siteOrigin = QStringLiteral("https://corvane.app");
inline const QUrl home{siteOrigin + QStringLiteral("/")};
inline const QUrl features{siteOrigin + QStringLiteral("/features/")};
inline const QUrl download{siteOrigin + QStringLiteral("/download/")};
inline const QUrl changelog{siteOrigin + QStringLiteral("/changelog/")};
inline const QUrl support{siteOrigin + QStringLiteral("/support/")};
inline const QUrl privacy{siteOrigin + QStringLiteral("/privacy/")};
inline const QUrl terms{siteOrigin + QStringLiteral("/terms/")};

// Hands the URL to the desktop. `done`, when given, is told on `context`'s
// thread whether anything took it, once that is known: xdg-open is waited for
// (it fails at once when no browser or mail program is set up), so the answer
// comes later, never from inside the call (Platform/Desktop/LinkOpener.h).
using Opened = std::function<void(bool opened)>;
void open(const QUrl &url, QObject *context = nullptr, Opened done = {});
void openHome();
void openFeatures();
void openDownload();
void openChangelog();
void openSupport();
void openPrivacy();
void openTerms();

// The body of a feedback mail: title, version and system lines, two headings, then
// `extraBody`. The system line names the running system by the os-release files
// under systemRoot.
[[nodiscard]] QString feedbackBody(const QString &extraBody = {}, const QString &systemRoot = QStringLiteral("/"));
// mailto: the feedback address with "subject" and "body", each fully percent-encoded.
[[nodiscard]] QUrl feedbackMailUrl(const QString &extraBody = {}, const QString &systemRoot = QStringLiteral("/"));
void openFeedbackMail(const QString &extraBody = {});

} // namespace BrandLinks
