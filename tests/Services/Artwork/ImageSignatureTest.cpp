/*
 * Checks that image data is recognised by its leading bytes, using real encoder output,
 * hand-written headers and inputs that resemble an image only in part.
 */
#include "Services/Artwork/ImageSignature.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

TEST(ImageSignature, ImagesAsEncodersWriteThemPassAndTextDoesNot)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, format)) << format;
        EXPECT_TRUE(ImageSignature::isImage(bytes)) << format;
    }
    // Formats this system may have no encoder for, by their headers.
    for (const QByteArray &header : {QByteArray("GIF89a\x03\x00\x02\x00", 10), QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16),
                                     QByteArray("II*\0\x08\0\0\0", 8), QByteArray("MM\0*\0\0\0\x08", 8)})
        EXPECT_TRUE(ImageSignature::isImage(header)) << header.toHex().constData();

    // Matching a short prefix is not enough: one text starts with BM like a bitmap, the WAVE
    // header shares RIFF with WebP, and the last input stops inside the PNG signature. The
    // explicit length keeps the zero bytes, where a plain C string would end.
    for (const QByteArray &text : {QByteArray(), QByteArray("hello"), QByteArray("BMW service notes, private"),
                                   QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
                                   QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), QByteArray("\x89PN", 3)})
        EXPECT_FALSE(ImageSignature::isImage(text)) << text.toHex().constData();
}
