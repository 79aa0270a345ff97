#pragma once

#include "Platform/Camera/CameraDevice.h"

#include <QImage>
#include <QVideoFrame>

class QObject;

// The camera and its frames with Qt Multimedia: what the camera module gives.
namespace QtCameraFrames {

// The video frame as the rest of the application passes it around.
[[nodiscard]] CameraFrame wrap(const QVideoFrame &frame);
// The video frame inside; an invalid frame for none.
[[nodiscard]] QVideoFrame unwrap(const CameraFrame &frame);

[[nodiscard]] QImage toImage(const CameraFrame &frame);
// Shows a valid frame on `videoSink` (a QVideoSink); nothing happens for
// anything else.
void show(QObject *videoSink, const CameraFrame &frame);
[[nodiscard]] std::unique_ptr<CameraDevice> makeDevice();

} // namespace QtCameraFrames
