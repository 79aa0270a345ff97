#pragma once

#include "Modules/Camera/QtCameraFrames.h"

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

// A BGRA video frame of the picture, as a capture pipeline delivers them.
inline QVideoFrame videoFrameOf(const QImage &picture)
{
    const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(bgra.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < bgra.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), bgra.constScanLine(y), size_t(bgra.width()) * 4);
    frame.unmap();
    return frame;
}

// The same as the camera module hands it to the mirror.
inline CameraFrame cameraFrameOf(const QImage &picture)
{
    return QtCameraFrames::wrap(videoFrameOf(picture));
}
