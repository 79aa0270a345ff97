#include "Services/Photos/IslandPhotoLoader.h"

#include "support/EventLoop.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

namespace {

// A picture file of the given format and size, its modification time `age`
// seconds before a fixed moment (larger age: older).
QString writeImage(const QDir &dir, const QString &name, const char *format, QSize size, int age)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::fromSecsSinceEpoch(1'800'000'000 - age), QFileDevice::FileModificationTime);
    return path;
}

QStringList names(const QList<IslandPhotoItem> &items)
{
    QStringList out;
    for (const IslandPhotoItem &item : items)
        out.append(QFileInfo(item.id).fileName());
    return out;
}

// A valid 8-bit grey PNG of width x height, written row by row: its decode would
// need width x height bytes.
void writeHugePng(const QString &path, quint32 width, quint32 height)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const auto chunk = [&](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                     crc.data());
        file.write(out + body + crc);
    };
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth; colour type 0 (grey), deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
    const QByteArray row(int(width) + 1, '\0');
    QByteArray out(1 << 20, '\0');
    QByteArray idat;
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", {});
}

qint64 peakResidentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The Pictures folder: accepted extensions in any case (hidden files too, as a
// folder listing shows them), newest first; bmp, tif, names without an
// extension, a bare ".jpg" and pictures in subfolders stay out.
TEST(IslandPhotoLoader, FolderScanTakesAcceptedExtensionsNewestFirst)
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    writeImage(dir, QStringLiteral("a.jpg"), "JPG", {64, 48}, 10);
    writeImage(dir, QStringLiteral("B.JPG"), "JPG", {64, 48}, 20);
    writeImage(dir, QStringLiteral("c.png"), "PNG", {64, 48}, 30);
    writeImage(dir, QStringLiteral("d.WebP"), "WEBP", {64, 48}, 5);
    writeImage(dir, QStringLiteral("e.gif"), "PNG", {64, 48}, 40); // the content decides the decoder
    writeImage(dir, QStringLiteral("f.tiff"), "TIFF", {64, 48}, 50);
    writeImage(dir, QStringLiteral(".hidden.jpeg"), "JPG", {64, 48}, 60);
    writeImage(dir, QStringLiteral("g.bmp"), "BMP", {64, 48}, 1);
    writeImage(dir, QStringLiteral("h.tif"), "TIFF", {64, 48}, 1);
    writeImage(dir, QStringLiteral(".jpg"), "JPG", {64, 48}, 1);
    writeImage(dir, QStringLiteral("noextension"), "PNG", {64, 48}, 1);
    ASSERT_TRUE(dir.mkdir(QStringLiteral("sub.jpg")));
    writeImage(QDir(dir.filePath(QStringLiteral("sub.jpg"))), QStringLiteral("inner.jpg"), "JPG", {64, 48}, 0);

    const QList<IslandPhotoItem> items = IslandPhotoLoader::loadRecentFromDirectory(temp.path(), 20, 320);
    EXPECT_EQ(names(items), (QStringList{QStringLiteral("d.WebP"), QStringLiteral("a.jpg"), QStringLiteral("B.JPG"),
                                         QStringLiteral("c.png"), QStringLiteral("e.gif"), QStringLiteral("f.tiff"),
                                         QStringLiteral(".hidden.jpeg")}));
    for (const IslandPhotoItem &item : items) {
        EXPECT_EQ(item.path, std::optional<QString>(item.id));
        EXPECT_EQ(item.image.size(), QSize(64, 48));
    }
}

// Only the newest `limit` names are decoded: a corrupt one among them leaves a
// gap that no older file fills. Equal dates keep the listing's order.
TEST(IslandPhotoLoader, OnlyTheNewestAreDecodedAndAFailureIsNotReplaced)
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    for (int i = 0; i < 12; ++i)
        writeImage(dir, QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), "PNG", {8, 8}, 100 + i);
    QFile corrupt(dir.filePath(QStringLiteral("p03.png")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    corrupt.write("not a picture");
    corrupt.close();
    ASSERT_TRUE(corrupt.open(QIODevice::ReadWrite));
    corrupt.setFileTime(QDateTime::fromSecsSinceEpoch(1'800'000'000 - 103), QFileDevice::FileModificationTime);
    corrupt.close();
    EXPECT_EQ(names(IslandPhotoLoader::loadRecentFromDirectory(temp.path(), 8, 320)),
              (QStringList{QStringLiteral("p00.png"), QStringLiteral("p01.png"), QStringLiteral("p02.png"),
                           QStringLiteral("p04.png"), QStringLiteral("p05.png"), QStringLiteral("p06.png"),
                           QStringLiteral("p07.png")}));

    QTemporaryDir same;
    QDir sameDir(same.path());
    for (const char *name : {"x.png", "y.png", "z.png"})
        writeImage(sameDir, QLatin1String(name), "PNG", {8, 8}, 7);
    QStringList listed;
    for (const QString &name : sameDir.entryList(QDir::Files, QDir::Unsorted))
        listed.append(name);
    EXPECT_EQ(names(IslandPhotoLoader::loadRecentFromDirectory(same.path(), 8, 320)), listed);
}

// Previews are drawn down to the bound; smaller pictures keep their size.
TEST(IslandPhotoLoader, PreviewsAreScaledDownToTheBound)
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    struct Row {
        QSize size;
        int bound;
        QSize expected;
    };
    const Row rows[] = {
        {{1920, 1080}, 320, {320, 180}},
        {{4000, 3000}, 320, {320, 240}},
        {{1080, 1920}, 480, {270, 480}},
        {{200, 100}, 320, {200, 100}},
    };
    for (const Row &row : rows) {
        const QString path = writeImage(dir, QStringLiteral("i.jpg"), "JPG", row.size, 0);
        const std::optional<QImage> image = IslandPhotoLoader::loadImage(path, row.bound);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.expected) << row.size.width() << "x" << row.size.height();
    }
    EXPECT_FALSE(IslandPhotoLoader::loadImage(dir.filePath(QStringLiteral("missing.jpg")), 320));

    EXPECT_EQ(IslandPhotoLoader::maxPixelForScale(std::nullopt), 320);
    EXPECT_EQ(IslandPhotoLoader::maxPixelForScale(1), 320);
    EXPECT_EQ(IslandPhotoLoader::maxPixelForScale(2), 320);
    EXPECT_EQ(IslandPhotoLoader::maxPixelForScale(3), 480);
}

// A FIFO named like a picture is refused without a read (which would wait for a
// writer forever), and a 30000 x 30000 PNG is refused by the allocation limit
// instead of taking most of a gigabyte; the pictures around them still come.
TEST(IslandPhotoLoader, FifoAndHugePngNeitherBlockNorExhaust)
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    writeImage(dir, QStringLiteral("ok.jpg"), "JPG", {40, 30}, 30);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("x.jpg"))).constData(), 0600), 0);
    writeHugePng(dir.filePath(QStringLiteral("huge.png")), 30000, 30000);
    const qint64 peakBefore = peakResidentKB();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(names(IslandPhotoLoader::loadRecentFromDirectory(temp.path(), 8, 320)),
              QStringList{QStringLiteral("ok.jpg")});
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_LT(peakResidentKB() - peakBefore, 300 * 1024) << "KB more at peak";
}

// A photo library as the platform layer would report it.
class TableLibrary final : public PhotoLibrary {
public:
    Status status = Status::authorized;
    int photos = 0;
    [[nodiscard]] Status authorizationStatus() const override { return status; }
    void requestAuthorization(std::function<void(Status)> answer) override { answer(status); }
    [[nodiscard]] QList<Asset> fetchRecentImages(int limit, int) override
    {
        QList<Asset> assets;
        for (int i = 0; i < std::min(photos, limit); ++i)
            assets.append({QStringLiteral("asset-%1").arg(i), QImage(4, 4, QImage::Format_RGB32)});
        return assets;
    }
};

// Who answers with what, for every library state, library result and folder:
// the folder stands in whenever the library gives nothing, and the answer
// always comes later, on the GUI thread.
TEST(IslandPhotoLoader, PreviewsFollowTheAccessTable)
{
    using S = PhotoLibrary::Status;
    using A = IslandPhotoAccess;
    struct Row {
        S status;
        int libraryPhotos;
        int folderPictures;
        int expectedCount;
        bool fromLibrary;
        A expected;
    };
    const Row rows[] = {
        {S::authorized, 3, 2, 3, true, A::authorized},
        {S::limited, 2, 2, 2, true, A::limited},
        {S::authorized, 0, 2, 2, false, A::authorized},
        {S::limited, 0, 0, 0, false, A::empty},
        {S::authorized, 0, 0, 0, false, A::empty},
        {S::notDetermined, 0, 2, 2, false, A::notDetermined},
        {S::notDetermined, 0, 0, 0, false, A::notDetermined},
        {S::denied, 0, 3, 3, false, A::authorized},
        {S::denied, 0, 0, 0, false, A::denied},
        {S::other, 0, 0, 0, false, A::denied},
        {S::restricted, 0, 1, 1, false, A::authorized},
        {S::restricted, 0, 0, 0, false, A::empty},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(&row - rows));
        QTemporaryDir temp;
        for (int i = 0; i < row.folderPictures; ++i)
            writeImage(QDir(temp.path()), QStringLiteral("f%1.png").arg(i), "PNG", {8, 8}, i);
        TableLibrary library;
        library.status = row.status;
        library.photos = row.libraryPhotos;
        QObject context;
        std::optional<std::pair<QList<IslandPhotoItem>, A>> answer;
        IslandPhotoLoader::loadPreviews(8, &context,
                                        [&](QList<IslandPhotoItem> items, A access) { answer.emplace(items, access); },
                                        {&library, temp.path(), 320});
        EXPECT_FALSE(answer) << "answered inside the call";
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, 5000));
        EXPECT_EQ(answer->second, row.expected);
        ASSERT_EQ(answer->first.size(), row.expectedCount);
        for (const IslandPhotoItem &item : answer->first)
            EXPECT_EQ(item.path.has_value(), !row.fromLibrary);
    }
}

} // namespace
