#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Hands a web page or a mail address to the desktop and learns whether anything
// took it. xdg-open, where it is installed, is run and waited for: it exits with
// a failure at once when no browser or mail program is set up (3 on Debian with
// none installed), while its having started says nothing. It may also run as
// long as the browser it started, and that is an answer too: nothing is shown
// against it. Without xdg-open the desktop services open the link, and their
// answer is taken as it is.
namespace LinkOpener {

// Calls `done` once on `context`'s thread (`context` is required), never from inside this call, with
// whether the link was opened; not at all when `context` is gone by then. An
// opener still running when the program ends is left to finish on its own.
void open(const QUrl &url, QObject *context, std::function<void(bool opened)> done);

} // namespace LinkOpener
