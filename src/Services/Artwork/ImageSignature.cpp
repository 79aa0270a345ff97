#include "Services/Artwork/ImageSignature.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace ImageSignature {
namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix, qsizetype at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.sliced(at, prefix.size()) == prefix;
}

// "BM" alone is too weak (plain text can begin with it): the reserved words are
// zero and the header that follows has one of the sizes the format defines.
bool isBitmap(QByteArrayView bytes)
{
    if (!startsWith(bytes, "BM") || bytes.size() < 18)
        return false;
    if (qFromLittleEndian<quint32>(bytes.data() + 6) != 0)
        return false;
    constexpr std::array<quint32, 7> headerSizes{12, 40, 52, 56, 64, 108, 124};
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes.data() + 14);
    return std::find(headerSizes.begin(), headerSizes.end(), headerSize) != headerSizes.end();
}

} // namespace

bool isImage(QByteArrayView bytes)
{
    return startsWith(bytes, "\x89PNG\r\n\x1a\n") || startsWith(bytes, "\xff\xd8\xff") || startsWith(bytes, "GIF87a") ||
           startsWith(bytes, "GIF89a") || (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) ||
           startsWith(bytes, QByteArrayView("II*\0", 4)) || startsWith(bytes, QByteArrayView("MM\0*", 4)) ||
           isBitmap(bytes);
}

} // namespace ImageSignature
