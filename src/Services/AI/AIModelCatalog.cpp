#include "Services/AI/AIModelCatalog.h"

#include "Models/StoredJson.h"

QString displayName(AIProviderID provider)
{
    return QString::fromUtf8(enumRow(provider).displayName);
}

QColor accent(AIProviderID provider)
{
    const auto &rgb = enumRow(provider).accent;
    return QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0f);
}

QString keyPlaceholder(AIProviderID provider)
{
    return QString::fromUtf8(enumRow(provider).keyPlaceholder);
}

QString docsURL(AIProviderID provider)
{
    return QString::fromUtf8(enumRow(provider).docsURL);
}

QJsonObject AIModelDescriptor::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("provider"), rawValue(provider)},
        {QStringLiteral("apiModel"), apiModel},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("supportsThinking"), supportsThinking},
        {QStringLiteral("isDeprecated"), isDeprecated},
    };
}

std::optional<AIModelDescriptor> AIModelDescriptor::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AIModelDescriptor m;
    m.id = r.required<QString>(QStringLiteral("id"));
    m.provider = r.required<AIProviderID>(QStringLiteral("provider"));
    m.apiModel = r.required<QString>(QStringLiteral("apiModel"));
    m.displayName = r.required<QString>(QStringLiteral("displayName"));
    m.subtitle = r.required<QString>(QStringLiteral("subtitle"));
    m.supportsThinking = r.required<bool>(QStringLiteral("supportsThinking"));
    m.isDeprecated = r.required<bool>(QStringLiteral("isDeprecated"));
    if (!r.finish(error))
        return std::nullopt;
    return m;
}

namespace AIModelCatalog {

const QList<AIModelDescriptor> &all()
{
    using P = AIProviderID;
    static const QList<AIModelDescriptor> entries{
        {"openai.gpt-4.1", P::openai, "gpt-4.1", "GPT-4.1", "指令与工具", false, false},
        {"openai.gpt-4o", P::openai, "gpt-4o", "GPT-4o", "多模态旗舰", false, false},
        {"openai.gpt-4.1-mini", P::openai, "gpt-4.1-mini", "GPT-4.1 Mini", "轻量快速", false, false},
        {"gemini.2.5-flash", P::gemini, "gemini-2.5-flash", "Gemini 2.5 Flash", "均衡", false, false},
        {"gemini.2.5-pro", P::gemini, "gemini-2.5-pro", "Gemini 2.5 Pro", "深度推理", false, false},
        {"deepseek.v4-flash", P::deepseek, "deepseek-v4-flash", "DeepSeek V4 Flash", "快速", true, false},
        {"deepseek.v4-pro", P::deepseek, "deepseek-v4-pro", "DeepSeek V4 Pro", "高能力", true, false},
        {"grok.4.5", P::grok, "grok-4.5", "Grok 4.5", "xAI 主力", false, false},
        {"grok.4.20", P::grok, "grok-4.20", "Grok 4.20", "新一代", false, false},
    };
    return entries;
}

QList<AIModelDescriptor> active()
{
    QList<AIModelDescriptor> out;
    for (const AIModelDescriptor &m : all())
        if (!m.isDeprecated)
            out.append(m);
    return out;
}

QList<AIModelDescriptor> models(AIProviderID provider)
{
    QList<AIModelDescriptor> out;
    for (const AIModelDescriptor &m : active())
        if (m.provider == provider)
            out.append(m);
    return out;
}

std::optional<AIModelDescriptor> model(const QString &id)
{
    for (const AIModelDescriptor &m : all())
        if (m.id == id)
            return m;
    return std::nullopt;
}

QString migrateLegacyModelID(const QString &id)
{
    static const QStringList legacy{
        QStringLiteral("deepseekV3"), QStringLiteral("deepseekR1"), QStringLiteral("qwen"),   QStringLiteral("glm45"),
        QStringLiteral("doubaoSeed"), QStringLiteral("sparkDesk"),  QStringLiteral("ernie45")};
    if (legacy.contains(id) || !model(id))
        return defaultModelID;
    return id;
}

} // namespace AIModelCatalog
