#pragma once

#include "Models/EnumTable.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The AI services the assistant can talk to, in the order every list shows them.
enum class AIProviderID { openai, gemini, deepseek, grok };

struct AIProviderIDRow {
    AIProviderID value;
    const char *raw;
    const char *displayName;
    float accent[3]; // sRGB red, green, blue
    const char *keyPlaceholder;
    const char *docsURL;
};

inline constexpr std::array<AIProviderIDRow, 4> kAIProviderIDRows{{
    {AIProviderID::openai, "openai", "OpenAI", {0.12f, 0.72f, 0.48f}, "sk-...", "https://platform.openai.com/api-keys"},
    {AIProviderID::gemini,
     "gemini",
     "Gemini",
     {0.26f, 0.52f, 0.96f},
     "AIza...",
     "https://aistudio.google.com/app/apikey"},
    {AIProviderID::deepseek,
     "deepseek",
     "DeepSeek",
     {0.45f, 0.38f, 0.95f},
     "sk-...",
     "https://platform.deepseek.com/api_keys"},
    {AIProviderID::grok, "grok", "Grok", {0.92f, 0.92f, 0.94f}, "xai-...", "https://console.x.ai/"},
}};

template <> struct EnumTraits<AIProviderID> {
    static constexpr const auto &rows = kAIProviderIDRows;
};

[[nodiscard]] QString displayName(AIProviderID provider);
[[nodiscard]] QColor accent(AIProviderID provider);
[[nodiscard]] QString keyPlaceholder(AIProviderID provider);
[[nodiscard]] QString docsURL(AIProviderID provider);

// One chat model of the catalog.
struct AIModelDescriptor {
    QString id; // provider raw value, ".", short name: what the engine stores
    AIProviderID provider = AIProviderID::openai;
    QString apiModel; // sent to the service as is
    QString displayName;
    QString subtitle;
    bool supportsThinking = false;
    bool isDeprecated = false;

    bool operator==(const AIModelDescriptor &) const = default;

    [[nodiscard]] QString providerLabel() const { return ::displayName(provider); }

    [[nodiscard]] QJsonObject toJson() const;
    // Every key is required.
    static std::optional<AIModelDescriptor> fromJson(const QJsonValue &value, QString *error = nullptr);
};

// The fixed list of models. Lookups are linear scans of a handful of entries.
namespace AIModelCatalog {

inline const QString defaultModelID = QStringLiteral("deepseek.v4-flash");

[[nodiscard]] const QList<AIModelDescriptor> &all();
// The entries that are not deprecated, in catalog order: what menus offer.
[[nodiscard]] QList<AIModelDescriptor> active();
[[nodiscard]] QList<AIModelDescriptor> models(AIProviderID provider);
// Exact, case-sensitive match on the identifier; deprecated entries are found too.
[[nodiscard]] std::optional<AIModelDescriptor> model(const QString &id);
// A usable identifier for a stored one: identifiers of the earlier model list and
// unknown ones become the default.
[[nodiscard]] QString migrateLegacyModelID(const QString &id);

} // namespace AIModelCatalog
