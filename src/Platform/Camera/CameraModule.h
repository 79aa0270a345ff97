#pragma once

#include "Platform/Camera/CameraDevice.h"

#include <QImage>

class QObject;

// Where the camera and its frames are handled: the camera module, a library of
// its own so that Qt Multimedia loads only when the mirror first opens its
// camera or shows a frame.
namespace CameraModule {

inline constexpr const char *name = "corvane-camera";
inline constexpr const char *interfaceSymbol = "corvane_camera_interface";
// Rises whenever the types passed across change.
inline constexpr int abiVersion = 1;

struct Interface {
    std::unique_ptr<CameraDevice> (*makeDevice)();
    // The frame as an image; null when it cannot be converted.
    QImage (*toImage)(const CameraFrame &frame);
    // Shows the frame on a video output's sink (its "videoSink"); nothing
    // happens when `videoSink` is none.
    void (*show)(QObject *videoSink, const CameraFrame &frame);
};
// The module's entry, `interfaceSymbol`, answers its functions for `abiVersion`
// (null for another version).

// The module's functions, loaded on first use (any thread); null when the
// module cannot be loaded, which is logged once.
[[nodiscard]] const Interface *get();

} // namespace CameraModule
