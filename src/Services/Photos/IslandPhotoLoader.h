#pragma once

#include "Platform/PhotoLibrary/PhotoLibrary.h"
#include "Services/Photos/IslandPhotoAccess.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One preview of the photos card: a library photo (no path) or a file of the
// Pictures folder (its path is its id). Equal by id and path; the image is not compared.
struct IslandPhotoItem {
    QString id;
    std::optional<QString> path;
    QImage image;

    friend bool operator==(const IslandPhotoItem &a, const IslandPhotoItem &b)
    {
        return a.id == b.id && a.path == b.path;
    }
};

// Small previews of the user's newest pictures for the photos card: the photo
// library's when it has any, else the image files of the Pictures folder. It
// keeps no state between calls; every answer comes on the GUI thread, never
// inside the call, with an access state the card turns into its texts.
namespace IslandPhotoLoader {

inline constexpr double displaySidePoints = 160;
inline constexpr int allocationLimitMB = 64;
// Lower-case extensions read from the Pictures folder (HEIC where an installed
// image plugin reads it).
inline const QStringList acceptedExtensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                            QStringLiteral("heic"), QStringLiteral("gif"),  QStringLiteral("tiff"),
                                            QStringLiteral("webp")};

// 160 points at the screen's scale, at least 2x: 320, or 480 on a 3x screen.
[[nodiscard]] int maxPixelForScale(std::optional<double> screenScale);
[[nodiscard]] int defaultMaxPixel();
// The XDG pictures folder ("~/图片" on many Chinese desktops).
[[nodiscard]] QString picturesDirectory();

struct Environment {
    PhotoLibrary *library = nullptr;
    QString picturesDirectory;
    int maxPixel = 320;
};
[[nodiscard]] Environment defaultEnvironment();

using Completion = std::function<void(QList<IslandPhotoItem>, IslandPhotoAccess)>;

[[nodiscard]] IslandPhotoAccess accessFor(PhotoLibrary::Status status);
[[nodiscard]] IslandPhotoAccess photoKitAuthorizationStatus(const PhotoLibrary &library);
// Asks for library access; the answer comes on the GUI thread while `context` lives.
void requestPhotoKitAccess(PhotoLibrary &library, QObject *context, std::function<void(IslandPhotoAccess)> completion);

// The card's one entry: at most `limit` previews. The completion runs once, on
// the GUI thread, while `context` lives.
void loadPreviews(int limit, QObject *context, Completion completion, const Environment &environment);

// The folder scan, on the calling thread: names one level deep with an accepted
// extension, newest modification first (ties keep the listing's order), the
// first `limit` of them decoded; a file that fails is left out, not replaced.
[[nodiscard]] QList<IslandPhotoItem> loadRecentFromDirectory(const QString &path, int limit, int maxPixel);
// One file: none unless it is a regular file that decodes as an image. Opened
// without blocking (a FIFO or device named like a picture is refused before any
// read) and decoded at the bound with an allocation limit.
[[nodiscard]] std::optional<QImage> loadImage(const QString &path, int maxPixel);

} // namespace IslandPhotoLoader
