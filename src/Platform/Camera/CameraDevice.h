#pragma once

#include <functional>
#include <memory>

// One camera frame as the camera module holds it (a Qt Multimedia video frame:
// only the module links that library); copies share it.
using CameraFrame = std::shared_ptr<const void>;

// The default video camera, behind Qt Multimedia (GStreamer) in the camera
// module (CameraModule). Made, used and destroyed on one thread with an event
// loop (the mirror's session thread).
class CameraDevice {
public:
    // Access to the camera as the system decides it: no device at all counts as
    // authorized (opening then fails), a device node that refuses us is denied.
    enum class Access { authorized, denied };
    // Takes every delivered frame, on the capture pipeline's own thread.
    using FrameHandler = std::function<void(const CameraFrame &frame)>;

    virtual ~CameraDevice() = default;

    // Opens the default camera at its smallest format of at least 252 x 192 at
    // no more than 30 fps, delivering frames to `onFrame`. False when there is
    // no camera or it cannot be opened.
    virtual bool open(FrameHandler onFrame) = 0;
    virtual void start() = 0;
    // Returns once capture has stopped.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;

    // Probes /dev/video* without keeping anything open.
    [[nodiscard]] static Access systemAccess();
    // The system's camera; none when there is no video device or the camera
    // module cannot be loaded.
    static std::unique_ptr<CameraDevice> system();
};
