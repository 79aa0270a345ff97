#include "Services/AI/AISecretsStore.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Text/UnicodeText.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

std::optional<QMap<QString, QString>> decodeKeys(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QMap<QString, QString> out;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QString readProblem(const RegularFileRead &read)
{
    switch (read.outcome) {
    case RegularFileRead::Outcome::notRegular:
        return QStringLiteral("not a regular file: ") + read.problem;
    case RegularFileRead::Outcome::tooLarge:
        return QStringLiteral("too large: ") + read.problem;
    case RegularFileRead::Outcome::failed:
        return QStringLiteral("cannot be read: ") + read.problem;
    case RegularFileRead::Outcome::read:
        return QStringLiteral("not a JSON object of strings");
    case RegularFileRead::Outcome::missing:
        break;
    }
    return {};
}

} // namespace

QString AISecretsStore::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane");
}

AISecretsStore::AISecretsStore(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    load();
    refreshConfigured();
}

QString AISecretsStore::filePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(kFileName);
}

void AISecretsStore::load()
{
    if (m_folder.isEmpty())
        return;
    const QString path = filePath();
    if (QFileInfo(m_folder).isDir() && PrivateFile::tightenPermissions(m_folder))
        TulnLog::ai().warning(QStringLiteral("Key folder was open to others; tightened to 0700"));

    // A write killed before its rename leaves a copy of the keys as they were
    // then, keys the user may since have deleted.
    if (const int removed = PrivateFile::removeLeftoverTemporaries(path))
        TulnLog::ai().info(QStringLiteral("Removed key files left by an interrupted save"),
                           {{QStringLiteral("count"), QString::number(removed)}});

    const RegularFileRead read = RegularFile::read(path, kMaxFileBytes);
    if (read.outcome == RegularFileRead::Outcome::missing)
        return;
    if (read.outcome == RegularFileRead::Outcome::read) {
        if (std::optional<QMap<QString, QString>> keys = decodeKeys(read.bytes)) {
            m_cache = *keys;
            if (PrivateFile::tightenPermissions(path))
                TulnLog::ai().warning(QStringLiteral("Key file was readable by others; tightened to 0600"));
            return;
        }
    }

    // Whatever is there may still hold keys the user wants back: keep it, never overwrite it.
    const QString why = readProblem(read);
    if (const std::optional<QString> aside = PrivateFile::moveAside(path)) {
        TulnLog::ai().error(
            QStringLiteral("Key file could not be read; moved aside"),
            {{QStringLiteral("problem"), why}, {QStringLiteral("movedTo"), QFileInfo(*aside).fileName()}});
        setProblem(QStringLiteral("密钥文件无法读取，已移到 %1，请重新填写 API Key").arg(QFileInfo(*aside).fileName()));
    } else {
        m_writable = false;
        TulnLog::ai().error(QStringLiteral("Key file could not be read nor moved aside; keys are not saved"),
                            {{QStringLiteral("problem"), why}});
        setProblem(QStringLiteral("密钥文件无法读取，也无法移开：%1 ，保存前请先处理该文件").arg(kFileName));
    }
}

QStringList AISecretsStore::configuredProviderNames() const
{
    QStringList out;
    for (const AIProviderID provider : allCases<AIProviderID>())
        if (m_configured.contains(provider))
            out.append(rawValue(provider));
    return out;
}

std::optional<QString> AISecretsStore::apiKey(AIProviderID provider) const
{
    const QString key = m_cache.value(rawValue(provider));
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

std::optional<QString> AISecretsStore::maskedKey(AIProviderID provider) const
{
    const std::optional<QString> key = apiKey(provider);
    if (!key)
        return std::nullopt;
    const QStringList characters = UnicodeText::graphemes(*key);
    if (characters.size() < kMaskMinimumCharacters)
        return QStringLiteral("已保存");
    QString out;
    for (qsizetype i = 0; i < 4; ++i)
        out += characters[i];
    out += QStringLiteral("••••");
    for (qsizetype i = characters.size() - 4; i < characters.size(); ++i)
        out += characters[i];
    return out;
}

bool AISecretsStore::saveKey(const QString &text, AIProviderID provider)
{
    QMap<QString, QString> next = m_cache;
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        next.remove(rawValue(provider));
    else
        next.insert(rawValue(provider), trimmed);
    const bool saved = persist(next);
    refreshConfigured();
    return saved;
}

bool AISecretsStore::deleteKey(AIProviderID provider)
{
    QMap<QString, QString> next = m_cache;
    next.remove(rawValue(provider));
    const bool saved = persist(next);
    refreshConfigured();
    return saved;
}

bool AISecretsStore::persist(const QMap<QString, QString> &next)
{
    if (m_folder.isEmpty()) {
        m_cache = next;
        return true;
    }
    if (!m_writable) {
        setProblem(QStringLiteral("密钥未保存：无法读取的密钥文件 %1 仍在原处").arg(kFileName));
        return false;
    }
    QJsonObject object;
    for (auto it = next.begin(); it != next.end(); ++it)
        object.insert(it.key(), it.value());
    if (const std::optional<QString> problem =
            PrivateFile::writeAtomically(filePath(), QJsonDocument(object).toJson(QJsonDocument::Compact))) {
        TulnLog::ai().error(QStringLiteral("Key file could not be written; keys unchanged"),
                            {{QStringLiteral("reason"), *problem}});
        setProblem(QStringLiteral("密钥保存失败：%1").arg(*problem));
        return false;
    }
    m_cache = next;
    setProblem({});
    return true;
}

void AISecretsStore::refreshConfigured()
{
    m_configured.clear();
    for (const AIProviderID provider : allCases<AIProviderID>())
        if (!m_cache.value(rawValue(provider)).isEmpty())
            m_configured.insert(provider);
    Q_EMIT configuredProvidersChanged();
}

void AISecretsStore::setProblem(const QString &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

QString AISecretsStore::scrub(QString text) const
{
    for (const QString &key : m_cache)
        if (!key.isEmpty())
            text.replace(key, QStringLiteral("••••"));
    return text;
}
