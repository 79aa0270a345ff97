#include "Views/Settings/AIProviderKeysSectionModel.h"

#include "Foundation/Text/DisplayPath.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/AIChatEngine.h"

#include <QPointer>

AIProviderKeysSectionModel::AIProviderKeysSectionModel(QObject *parent) : QObject(parent) {}

void AIProviderKeysSectionModel::setEngine(AIChatEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(&m_engine->secrets(), nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine)
        connect(&m_engine->secrets(), &AISecretsStore::configuredProvidersChanged, this,
                &AIProviderKeysSectionModel::touch);
    Q_EMIT engineChanged();
    touch();
}

QStringList AIProviderKeysSectionModel::providers()
{
    QStringList out;
    for (AIProviderID p : allCases<AIProviderID>())
        out.append(rawValue(p));
    return out;
}

QVariantMap AIProviderKeysSectionModel::row(const QString &provider) const
{
    const std::optional<AIProviderID> p = fromRawValue<AIProviderID>(provider);
    if (!p)
        return {};
    QStringList models;
    for (const AIModelDescriptor &m : AIModelCatalog::models(*p))
        models.append(m.displayName);
    const std::optional<QString> masked = m_engine ? m_engine->secrets().maskedKey(*p) : std::nullopt;
    const QString result = m_results.value(provider);
    return {{QStringLiteral("raw"), provider},
            {QStringLiteral("name"), displayName(*p)},
            {QStringLiteral("accent"), accent(*p)},
            {QStringLiteral("placeholder"), keyPlaceholder(*p)},
            {QStringLiteral("docsURL"), docsURL(*p)},
            {QStringLiteral("hasKey"), m_engine && m_engine->secrets().hasKey(*p)},
            {QStringLiteral("masked"), masked.value_or(QStringLiteral("已保存"))},
            {QStringLiteral("models"), QStringLiteral("模型：") + models.join(QStringLiteral(" · "))},
            {QStringLiteral("result"), result},
            {QStringLiteral("resultOk"), result.startsWith(QStringLiteral("✓"))}};
}

QString AIProviderKeysSectionModel::storageNote() const
{
    const QString folder = m_engine ? m_engine->secrets().folder() : QString();
    const QString kept = folder.isEmpty() ? QStringLiteral("密钥只保存在本次运行的内存中，不会写入文件，也不会上传。")
                                          : QStringLiteral("密钥仅存本机（") + DisplayPath::forDisplay(folder) +
                                                QStringLiteral("），不会上传。");
    return kept + QStringLiteral("未配置 Key 时 AI 协作使用本地演示回复。");
}

void AIProviderKeysSectionModel::touch()
{
    ++m_revision;
    Q_EMIT rowsChanged();
}

void AIProviderKeysSectionModel::setResult(const QString &provider, const QString &text)
{
    m_results.insert(provider, text);
    touch();
}

bool AIProviderKeysSectionModel::save(const QString &provider, const QString &text)
{
    const std::optional<AIProviderID> id = fromRawValue<AIProviderID>(provider);
    if (!m_engine || !id)
        return false;
    AISecretsStore &secrets = m_engine->secrets();
    if (secrets.saveKey(text, *id))
        return true;
    setResult(provider, QStringLiteral("✗ ") + secrets.problem());
    return false;
}

void AIProviderKeysSectionModel::clear(const QString &provider)
{
    const std::optional<AIProviderID> id = fromRawValue<AIProviderID>(provider);
    if (!m_engine || !id)
        return;
    AISecretsStore &secrets = m_engine->secrets();
    if (!secrets.deleteKey(*id))
        setResult(provider, QStringLiteral("✗ ") + secrets.problem());
}

void AIProviderKeysSectionModel::test(const QString &provider)
{
    const std::optional<AIProviderID> id = fromRawValue<AIProviderID>(provider);
    if (!m_engine || !id)
        return;
    m_testing = provider;
    touch();
    m_engine->testConnection(*id, [self = QPointer(this), provider](const std::variant<QString, AIProviderError> &r) {
        if (!self)
            return;
        if (const auto *answer = std::get_if<QString>(&r))
            self->m_results.insert(provider, QStringLiteral("✓ 连接成功：") + *answer);
        else
            // A service may echo the key in its error text.
            self->m_results.insert(
                provider, QStringLiteral("✗ ") +
                              self->m_engine->secrets().scrub(std::get<AIProviderError>(r).errorDescription()));
        self->m_testing.clear();
        self->touch();
    });
}
