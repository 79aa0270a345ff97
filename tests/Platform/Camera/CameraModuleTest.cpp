#include "Platform/Camera/CameraModule.h"

#include "support/VideoFrames.h"

#include <QVideoSink>

#include <gtest/gtest.h>

namespace {

QImage quarters()
{
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    return picture;
}

// The camera module, loaded from the build as the mirror loads it: it turns a
// delivered frame into the same picture and shows it on a video output's sink;
// anything that is not a sink, and no frame at all, come to nothing.
TEST(CameraModule, ConvertsFramesAndShowsThemOnAVideoSink)
{
    const CameraModule::Interface *module = CameraModule::get();
    ASSERT_NE(module, nullptr);
    const QImage picture = quarters();
    const CameraFrame frame = cameraFrameOf(picture);

    EXPECT_EQ(module->toImage(frame).convertToFormat(QImage::Format_ARGB32), picture);
    EXPECT_TRUE(module->toImage({}).isNull());

    QVideoSink sink;
    module->show(&sink, frame);
    EXPECT_EQ(sink.videoFrame().toImage().convertToFormat(QImage::Format_ARGB32), picture);
    module->show(&sink, {}); // no frame leaves the last one shown
    EXPECT_EQ(sink.videoFrame().toImage().convertToFormat(QImage::Format_ARGB32), picture);
    QObject notASink;
    module->show(&notASink, frame);
    module->show(nullptr, frame);
    EXPECT_NE(module->makeDevice(), nullptr);
}

} // namespace
