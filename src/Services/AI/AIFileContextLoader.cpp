#include "Services/AI/AIFileContextLoader.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Text/UnicodeText.h"
#include "Models/ByteCountText.h"
#include "Platform/Files/RegularFile.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

namespace AIFileContextLoader {

namespace {

QString sizeMessage()
{
    // The limit in whole KiB, as the user reads it.
    return QStringLiteral("[文件过大，仅支持 %1KB 以内文本]").arg(kMaxBytes / 1024);
}

std::optional<QString> decodedUtf16(const QByteArray &bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf16);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

const QStringList &textExtensions()
{
    static const QStringList extensions{QStringLiteral("txt"),  QStringLiteral("md"),    QStringLiteral("markdown"),
                                        QStringLiteral("json"), QStringLiteral("swift"), QStringLiteral("py"),
                                        QStringLiteral("js"),   QStringLiteral("ts"),    QStringLiteral("csv"),
                                        QStringLiteral("log"),  QStringLiteral("xml"),   QStringLiteral("html"),
                                        QStringLiteral("yaml"), QStringLiteral("yml")};
    return extensions;
}

std::optional<QString> loadText(const QString &path)
{
    const QFileInfo info(path);
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;

    if (!textExtensions().contains(info.suffix().toLower())) {
        const qint64 size = S_ISREG(status.st_mode) ? qint64(status.st_size) : 0;
        return QStringLiteral("[二进制或非文本文件：") + info.fileName() + QStringLiteral("，大小 ") +
               ByteCountText::file(size) + QStringLiteral("]");
    }

    const RegularFileRead read = RegularFile::read(path, kMaxBytes);
    switch (read.outcome) {
    case RegularFileRead::Outcome::read:
        break;
    case RegularFileRead::Outcome::tooLarge:
        return sizeMessage();
    // A file that could not be read (no permission, a disk error) is not too
    // large: it reads as unreadable, the way a missing file does.
    case RegularFileRead::Outcome::failed:
    case RegularFileRead::Outcome::missing:
    case RegularFileRead::Outcome::notRegular:
        return std::nullopt;
    }
    if (std::optional<QString> text = UnicodeText::decodedUtf8(read.bytes))
        return text;
    return decodedUtf16(read.bytes);
}

std::optional<FileContext> firstStagedFileContext(const QList<StagedFile> &items)
{
    for (const StagedFile &file : items) {
        if (!file.existsOnDisk || file.isDirectory)
            continue;
        const QString text = loadText(file.path).value_or(QStringLiteral("[无法读取内容]"));
        return FileContext{file.name, QStringLiteral("文件：") + file.name + QStringLiteral("\n\n") + text};
    }
    return std::nullopt;
}

void loadFirstStagedFileContext(const QList<StagedFile> &items, QObject *context,
                                std::function<void(std::optional<FileContext>)> completion)
{
    BackgroundWork::run(
        context, BackgroundWork::QoS::userInitiated, [items] { return firstStagedFileContext(items); },
        [completion = std::move(completion)](std::optional<FileContext> result) { completion(std::move(result)); });
}

} // namespace AIFileContextLoader
