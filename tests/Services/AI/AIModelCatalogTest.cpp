/*
 * Pins down the behaviour of the AI model catalog, the provider ID table and the provider errors
 * with GoogleTest cases. The catalog tests compare identifiers in order, look them up, migrate old
 * ones and send descriptors through JSON. The provider tests loop over the enum cases, and the
 * error tests compare complete user-visible strings. The tests share no mutable state, so they can
 * run in any order.
 */
#include "Services/AI/AIModelCatalog.h"
#include "Services/AI/AIProviderError.h"

#include <gtest/gtest.h>

namespace {

// Keeps the input order, so comparing the result with a literal list checks sequence as well as
// membership.
QStringList ids(const QList<AIModelDescriptor> &models)
{
    QStringList out;
    for (const AIModelDescriptor &m : models)
        out.append(m.id);
    return out;
}

TEST(AIModelCatalog, ListsNineModelsInDisplayOrderWithOnlyDeepSeekThinking)
{
    const QList<AIModelDescriptor> &all = AIModelCatalog::all();
    EXPECT_EQ(ids(all),
              (QStringList{"openai.gpt-4.1", "openai.gpt-4o", "openai.gpt-4.1-mini", "gemini.2.5-flash",
                           "gemini.2.5-pro", "deepseek.v4-flash", "deepseek.v4-pro", "grok.4.5", "grok.4.20"}));
    // Ties each identifier to its provider: "grok.4.5" has to start with the raw value "grok" plus
    // a dot. Changing a raw value therefore means changing the identifiers too.
    for (const AIModelDescriptor &m : all) {
        EXPECT_EQ(m.supportsThinking, m.provider == AIProviderID::deepseek) << m.id.toStdString();
        EXPECT_TRUE(m.id.startsWith(rawValue(m.provider) + QLatin1Char('.'))) << m.id.toStdString();
    }
    EXPECT_EQ(AIModelCatalog::model(QStringLiteral("deepseek.v4-flash"))->apiModel,
              QStringLiteral("deepseek-v4-flash"));
    EXPECT_EQ(AIModelCatalog::model(QStringLiteral("grok.4.20"))->providerLabel(), QStringLiteral("Grok"));
    EXPECT_EQ(ids(AIModelCatalog::models(AIProviderID::gemini)), (QStringList{"gemini.2.5-flash", "gemini.2.5-pro"}));
    EXPECT_EQ(ids(AIModelCatalog::models(AIProviderID::openai)).size(), 3);
    // Passes only while active() returns the full list in the same order.
    EXPECT_EQ(AIModelCatalog::active(), all);
}

TEST(AIModelCatalog, LooksUpIdentifiersExactlyAndMigratesOldOnes)
{
    EXPECT_TRUE(AIModelCatalog::model(QStringLiteral("deepseek.v4-flash")));
    // Near misses must fail: wrong case, a trailing space, or "gpt-4o" without its "openai."
    // prefix.
    for (const char *miss : {"DeepSeek.v4-flash", "deepseek.v4-flash ", "", "gpt-4o"})
        EXPECT_FALSE(AIModelCatalog::model(QString::fromUtf8(miss))) << miss;

    // Current identifiers map to themselves and the other inputs fall back to "deepseek.v4-flash".
    // Even "gpt-4o" does, although "openai.gpt-4o" exists, so migration doesn't try adding a
    // prefix.
    const std::pair<const char *, const char *> migrations[] = {
        {"deepseekR1", "deepseek.v4-flash"}, {"qwen", "deepseek.v4-flash"},      {"ernie45", "deepseek.v4-flash"},
        {"grok.4.20", "grok.4.20"},          {"openai.gpt-4o", "openai.gpt-4o"}, {"gpt-4o", "deepseek.v4-flash"},
        {"nothing", "deepseek.v4-flash"},
    };
    for (auto [from, to] : migrations)
        EXPECT_EQ(AIModelCatalog::migrateLegacyModelID(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
}

TEST(AIModelCatalog, DescriptorRoundTripsThroughJson)
{
    for (const AIModelDescriptor &m : AIModelCatalog::all())
        EXPECT_EQ(AIModelDescriptor::fromJson(m.toJson()), m);
    // Dropping one key must make decoding fail instead of filling in a default.
    QJsonObject missing = AIModelCatalog::all().first().toJson();
    missing.remove(QStringLiteral("isDeprecated"));
    EXPECT_FALSE(AIModelDescriptor::fromJson(missing));
}

TEST(AIProviderIDTable, GivesNamesPlaceholdersAndKeyPages)
{
    EXPECT_EQ(allCases<AIProviderID>(), (QList<AIProviderID>{AIProviderID::openai, AIProviderID::gemini,
                                                             AIProviderID::deepseek, AIProviderID::grok}));
    EXPECT_EQ(keyPlaceholder(AIProviderID::openai), keyPlaceholder(AIProviderID::deepseek));
    for (const AIProviderID p : allCases<AIProviderID>()) {
        EXPECT_TRUE(keyPlaceholder(p).endsWith(QStringLiteral("...")));
        EXPECT_TRUE(docsURL(p).startsWith(QStringLiteral("https://")));
        EXPECT_EQ(fromRawValue<AIProviderID>(rawValue(p)), p);
    }
    EXPECT_EQ(accent(AIProviderID::gemini), QColor::fromRgbF(0.26f, 0.52f, 0.96f));
    // Raw values are case-sensitive: "openai" parses, "OpenAI" doesn't.
    EXPECT_FALSE(fromRawValue<AIProviderID>(u"OpenAI"));
}

TEST(AIProviderError, DescriptionsAreTheUserTexts)
{
    EXPECT_EQ(AIProviderError::missingAPIKey(AIProviderID::deepseek).errorDescription(),
              QStringLiteral("请先在设置中配置 DeepSeek API Key"));
    // The full-width colon stays even when there is no body to follow it.
    EXPECT_EQ(AIProviderError::httpStatus(401, {}).errorDescription(), QStringLiteral("HTTP 401："));
    EXPECT_EQ(AIProviderError::httpStatus(500, QStringLiteral("boom")).errorDescription(),
              QStringLiteral("HTTP 500：boom"));
    EXPECT_EQ(AIProviderError::modelNotFound(QStringLiteral("x")).errorDescription(), QStringLiteral("未知模型：x"));
    EXPECT_EQ(AIProviderError::invalidResponse().errorDescription(), QStringLiteral("模型返回格式异常"));

    // 120 characters, not bytes or UTF-16 units: Chinese and emoji bodies keep whole characters.
    const QString chinese = QString(500, QChar(u'错'));
    EXPECT_EQ(AIProviderError::httpStatus(403, chinese).errorDescription(),
              QStringLiteral("HTTP 403：") + QString(120, QChar(u'错')));
    // Each emoji here is a thumb plus a skin tone, two surrogate pairs or 4 UTF-16 units. Of the
    // 130 built, 120 must survive, which is 480 units; counting units or code points would cut
    // sooner.
    QString emoji;
    for (int i = 0; i < 130; ++i)
        emoji += QStringLiteral("👍🏽");
    const QString cut = AIProviderError::httpStatus(400, emoji).errorDescription();
    EXPECT_EQ(cut, QStringLiteral("HTTP 400：") + emoji.left(120 * 4));
}

TEST(AIProviderError, ScrubbingMasksEveryCopyOfTheKey)
{
    const AIProviderError e = AIProviderError::httpStatus(401, QStringLiteral("bad key sk-secret, really sk-secret"));
    // The mask is four bullets, whatever the key's length, and it replaces both copies.
    EXPECT_EQ(e.scrubbed(QStringLiteral("sk-secret")).text, QStringLiteral("bad key ••••, really ••••"));
    // With an empty key the error must come back unchanged. QString::replace with an empty search
    // string would insert the mask around every character.
    EXPECT_EQ(e.scrubbed({}), e);
}

} // namespace
