#pragma once

#include "Platform/Files/FolderChooser.h"

// A folder chooser the test answers: open() records the request and stays
// open until answer() or cancel().
class MemoryFolderChooser final : public FolderChooser {
public:
    QList<Request> requests;

    void open(const Request &request) override
    {
        requests.append(request);
        if (!m_open) {
            m_open = true;
            Q_EMIT openChanged();
        }
    }
    [[nodiscard]] bool isOpen() const override { return m_open; }

    void answer(const QString &folder)
    {
        close();
        Q_EMIT chosen(folder);
    }
    void cancel()
    {
        close();
        Q_EMIT cancelled();
    }

private:
    void close()
    {
        m_open = false;
        Q_EMIT openChanged();
    }
    bool m_open = false;
};
