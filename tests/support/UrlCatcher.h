#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives the URLs handed to the desktop, in place of a browser:
// QDesktopServices::setUrlHandler("https", &catcher, "open").
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};
