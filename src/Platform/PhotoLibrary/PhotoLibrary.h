#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The system photo library. Linux desktops have none: the system library is
// always authorized and always empty, so the Pictures folder is what the photos
// card shows. Other libraries (tests) plug in behind the same interface.
class PhotoLibrary {
public:
    enum class Status { notDetermined, restricted, denied, authorized, limited, other };

    struct Asset {
        QString localIdentifier;
        std::optional<QImage> image; // none: the request failed or was cancelled
    };

    virtual ~PhotoLibrary() = default;

    // Read-write access as it stands now.
    [[nodiscard]] virtual Status authorizationStatus() const = 0;
    // Asks the user; the answer may come on any thread.
    virtual void requestAuthorization(std::function<void(Status)> answer) = 0;
    // The newest images by creation date, at most `limit`, each no larger than
    // needed for `maxPixel`. Blocks: called off the GUI thread.
    [[nodiscard]] virtual QList<Asset> fetchRecentImages(int limit, int maxPixel) = 0;

    static PhotoLibrary &system();
};
