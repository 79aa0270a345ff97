#pragma once

#include <QObject>
#include <QString>

// A folder picker that never blocks the caller: open() shows it and returns at
// once; the answer comes later as chosen() or cancelled(). The desktop backend is
// a non-modal file dialog; its owner keeps it alive, so nothing that shows the
// picker (the island, a page) can destroy it while it is up.
class FolderChooser : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString message;     // the line that says what the folder is for
        QString acceptLabel; // the confirm button
        QString startFolder; // empty: the backend's default
    };

    using QObject::QObject;

    // Shows the picker; while it is up a second call only raises it.
    virtual void open(const Request &request) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

Q_SIGNALS:
    void chosen(const QString &folder);
    void cancelled();
    void openChanged();
};
