/*
 * Checks how chat messages are read from JSON, written back and compared. A stored sample covers
 * the round trip with attachments and an action card. The smaller cases start from one minimal
 * user message and add or take away one part, so that a changed result points to that part.
 */
#include "Models/ChatMessage.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// The extra text lands between the content value and the closing brace, so it must be empty or
// begin with a comma. Malformed extra text parses to an empty object, which would let a test that
// expects a refusal pass for the wrong reason.
QJsonObject messageWith(const QString &extra)
{
    return QJsonDocument::fromJson(
               QStringLiteral(R"({"id":"2E7D1C3B-8A9F-4E6D-B5C4-3A2B1C0D9E8F","role":"user","content":"c"%1})")
                   .arg(extra)
                   .toUtf8())
        .object();
}

TEST(ChatMessage, FixtureRoundTrips)
{
    const QList<ChatMessage> messages = expectArrayRoundTrip<ChatMessage>(QStringLiteral("Models/chat-messages.json"));
    ASSERT_EQ(messages.size(), 2);
    ASSERT_EQ(messages[0].attachments.size(), 2);
    EXPECT_EQ(messages[0].attachments[0].kind, ChatAttachment::Kind::pdf);
    EXPECT_EQ(messages[0].attachments[0].iconName(), QStringLiteral("doc.richtext"));
    EXPECT_EQ(label(messages[0].attachments[1].kind), QStringLiteral("图片"));
    ASSERT_TRUE(messages[1].actionCard);
    EXPECT_EQ(messages[1].actionCard->kind, AIActionCardKind::todos);
    EXPECT_EQ(messages[1].modelName, QStringLiteral("deepseek.v4-flash"));
}

TEST(ChatMessage, MissingKeysWithDefaults)
{
    // Taken before the read: the message has no createdAt, so the time it is given cannot be
    // earlier than this.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto m = ChatMessage::fromJson(messageWith(QStringLiteral(R"(,"modelName":null)")));
    ASSERT_TRUE(m);
    EXPECT_GE(m->createdAt, before); // read with the time of reading
    EXPECT_TRUE(m->attachments.isEmpty());
    EXPECT_FALSE(m->modelName);
    // Writing is not symmetric for empty parts: an empty attachment list stays as an empty array,
    // while an unset model name or card leaves no key.
    const QJsonObject written = m->toJson();
    EXPECT_EQ(written.value("attachments"), QJsonArray());
    EXPECT_FALSE(written.contains("modelName"));
    EXPECT_FALSE(written.contains("actionCard"));

    // A card without id or applied still reads.
    const auto withCard = ChatMessage::fromJson(messageWith(
        QStringLiteral(R"(,"actionCard":{"kind":"polishedText","title":"t","summary":"s","payloadJSON":"{}"})")));
    ASSERT_TRUE(withCard && withCard->actionCard);
    EXPECT_FALSE(withCard->actionCard->applied);
    EXPECT_FALSE(withCard->actionCard->id.isNull());
}

TEST(ChatMessage, UnreadableMessages)
{
    const char *attachment =
        R"(,"attachments":[{"id":"3F8E2D4C-9B0A-4F7E-A6D5-4B3C2D1E0F9A","fileName":"f","kind":"%1"}])";
    // "Image" differs from the accepted kind only in its capital letter; one unreadable attachment
    // refuses the whole message.
    for (const char *kind : {"Image", "video"})
        EXPECT_FALSE(ChatMessage::fromJson(messageWith(QString::fromLatin1(attachment).arg(QLatin1String(kind)))))
            << kind;
    EXPECT_FALSE(ChatMessage::fromJson(messageWith(
        QStringLiteral(R"(,"actionCard":{"kind":"todos","title":"t","summary":"s"})")))); // card without payload
    EXPECT_FALSE(ChatMessage::fromJson(messageWith(QStringLiteral(R"(,"createdAt":"yesterday")"))));

    QJsonObject noRole = messageWith({});
    noRole.remove("role");
    EXPECT_FALSE(ChatMessage::fromJson(noRole));
    QJsonObject noContent = messageWith({});
    noContent.remove("content");
    EXPECT_FALSE(ChatMessage::fromJson(noContent));
}

TEST(ChatMessage, EqualityReachesIntoAttachments)
{
    ChatMessage a;
    a.attachments = {ChatAttachment{QUuid::createUuid(), ChatAttachment::Kind::image, "a.png", std::nullopt,
                                    QStringLiteral("image/png")}};
    // The copy shares the random attachment id, so the MIME type changed below is the only
    // difference. Changing it detaches the list, and a keeps image/png.
    ChatMessage b = a;
    EXPECT_EQ(a, b);
    b.attachments[0].mimeType = QStringLiteral("image/jpeg");
    EXPECT_NE(a, b);
}

} // namespace
