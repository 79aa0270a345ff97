#pragma once

#include <memory>

class QVideoSink;

// The default video camera, behind Qt Multimedia (GStreamer). Made, used and
// destroyed on one thread with an event loop (the mirror's session thread).
class CameraDevice {
public:
    // Access to the camera as the system decides it: no device at all counts as
    // authorized (opening then fails), a device node that refuses us is denied.
    enum class Access { authorized, denied };

    virtual ~CameraDevice() = default;

    // Opens the default camera at its smallest format of at least 252 x 192 at
    // no more than 30 fps, delivering frames into `sink`. False when there is no
    // camera or it cannot be opened.
    virtual bool open(QVideoSink *sink) = 0;
    virtual void start() = 0;
    // Returns once capture has stopped.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;

    // Probes /dev/video* without keeping anything open.
    [[nodiscard]] static Access systemAccess();
    static std::unique_ptr<CameraDevice> system();
};
