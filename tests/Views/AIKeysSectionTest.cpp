/*
 * Drives the AI key settings section as a user would, with clicks and key presses in a window, and
 * checks what its rows show against what the key store holds. A test builds one fixture on a
 * folder it picks; the store goes into the engine, the engine into the QML page, and items are
 * then found by provider row and object name. The folder decides the outcome: a temporary one lets
 * a save succeed, while a path below a plain file makes it fail. Connection tests are sent to a
 * loopback server.
 */
#include "Services/AI/AISecretsStore.h"
#include "Stores/AIChatEngine.h"
#include "support/EventLoop.h"
#include "support/Keyboard.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/QmlPage.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The key section in a window over an engine whose key file lives in `keyFolder`
// and whose OpenAI service is a loopback server.
struct KeysSection {
    // Declaration order matters, because members are destroyed in reverse: the page goes before
    // the QML engine and the chat engine it uses, and the chat engine before the store, clock and
    // preferences whose raw pointers it was given.
    TempPreferences prefs;
    ManualClock clock;
    LoopbackHttpServer server;
    std::unique_ptr<AISecretsStore> secrets;
    std::unique_ptr<AIChatEngine> engine;
    QQmlEngine qml;
    std::unique_ptr<QmlPage> page;

    explicit KeysSection(const QString &keyFolder)
    {
        secrets = std::make_unique<AISecretsStore>(keyFolder);
        AIChatEngineEnvironment env;
        env.secrets = secrets.get();
        env.defaults = prefs.domain.get();
        env.clock = &clock;
        // The base ends at "/openai/v1"; a chat request then arrives at
        // "/openai/v1/chat/completions", the path the last test routes.
        env.endpoints.openai = AIServiceEndpoints::join(server.baseUrl(), QStringLiteral("/openai/v1"));
        engine = std::make_unique<AIChatEngine>(std::move(env));
        page = std::make_unique<QmlPage>(qml, QStringLiteral("Views/Settings/AIProviderKeysSettingsSection.qml"),
                                         QVariantMap{{QStringLiteral("engine"), QVariant::fromValue(engine.get())}},
                                         QSize(760, 900));
        // An ASSERT cannot stand in a constructor, since it expands to a return with a value, so a
        // page that fails to load is only recorded here and the test runs on.
        EXPECT_TRUE(page->root());
    }
    QQuickItem *in(const char *provider, const char *name) const
    {
        // Rows share their inner object names, so the lookup has to start from the row: "openai"
        // and "aiKeySave" find the save button within "aiKeyRow_openai".
        return page->find(QStringLiteral("aiKeyRow_") + QLatin1String(provider), QLatin1String(name));
    }
    void typeKey(const char *provider, const QString &text) const
    {
        QQuickItem *field = in(provider, "aiKeyField");
        // The field gets active focus, and with it the typed keys, only in an active window, so
        // activation comes before the click.
        page->view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page->view.get()));
        page->click(field);
        EXPECT_TRUE(field->hasActiveFocus());
        // This only types: nothing is cleared first and nothing is saved until the caller presses
        // the save button.
        page->type(text);
        drainEvents();
    }
};

// The note names the folder the keys really go to: under the home folder as
// "~/…", elsewhere (XDG_DATA_HOME pointed away from home) in full.
TEST(AIKeysSection, TheNoteNamesTheFolderTheKeysAreKeptIn)
{
    QTemporaryDir elsewhere;
    const QString home = QDir::homePath();
    const struct {
        QString folder;
        QString named;
    } cases[] = {
        {elsewhere.filePath(QStringLiteral("data/corvane")), elsewhere.filePath(QStringLiteral("data/corvane"))},
        {home + QStringLiteral("/.xdg-data/corvane"), QStringLiteral("~/.xdg-data/corvane")},
    };
    // The folder is fixed when the store is built, so each case needs a section of its own.
    for (const auto &c : cases) {
        KeysSection section(c.folder);
        const QString note = section.page->find(QStringLiteral("aiKeyStorageNote"))->property("text").toString();
        EXPECT_EQ(note, QStringLiteral("密钥仅存本机（") + c.named +
                            QStringLiteral("），不会上传。未配置 Key 时 AI 协作使用本地演示回复。"));
    }
}

TEST(AIKeysSection, TheKeyFieldHidesWhatIsTypedAndASavedKeyShowsMasked)
{
    // Declared before the section, so the folder is removed only after the store using it is gone.
    QTemporaryDir dir;
    KeysSection s(dir.path());
    QQuickItem *field = s.in("openai", "aiKeyField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("echoMode").toInt(), 2 /* TextInput.Password */);
    EXPECT_FALSE(s.in("openai", "aiKeyMasked")->isVisible());
    EXPECT_FALSE(s.in("openai", "aiKeyClear")->isVisible());

    // The unsaved Gemini text has to be in place before the OpenAI save, or the check that a save
    // leaves other rows alone would prove nothing.
    s.typeKey("gemini", QStringLiteral("AIza-half-typed"));
    s.typeKey("openai", QStringLiteral("sk-abcd0123456789wxyz"));
    s.page->click(s.in("openai", "aiKeySave"));
    EXPECT_EQ(s.in("gemini", "aiKeyField")->property("text").toString(), QStringLiteral("AIza-half-typed"))
        << "another row's save keeps what is typed here";
    EXPECT_EQ(field->property("text").toString(), QString()) << "a saved key leaves the field";
    EXPECT_TRUE(s.in("openai", "aiKeyMasked")->isVisible());
    // The mask keeps the first and last four characters. Its four dots do not give away the
    // length: here they stand for 13 hidden characters out of 21.
    EXPECT_EQ(s.in("openai", "aiKeyMasked")->property("text").toString(), QStringLiteral("sk-a••••wxyz"));
    EXPECT_TRUE(s.in("openai", "aiKeyClear")->isVisible());
    EXPECT_FALSE(s.in("openai", "aiKeyResult")->isVisible());
}

// The keyboard alone: Tab reaches the key field, then 保存, 清除 and the
// question's 确认清除; Return and Space press them as a click does.
TEST(AIKeysSection, TheKeyboardAloneSavesAndClearsAKey)
{
    QTemporaryDir dir;
    KeysSection s(dir.path());
    QQuickWindow &window = *s.page->view;
    ASSERT_TRUE(Keyboard::activate(window));
    ASSERT_TRUE(Keyboard::tabTo(window, s.in("openai", "aiKeyField")));
    s.page->type(QStringLiteral("sk-abcd0123456789wxyz"));
    ASSERT_TRUE(Keyboard::tabTo(window, s.in("openai", "aiKeySave")));
    Keyboard::press(window, Qt::Key_Return);
    ASSERT_TRUE(s.secrets->hasKey(AIProviderID::openai));

    // The clear button is hidden until a key is saved, so it can be reached by Tab only after the
    // save above.
    ASSERT_TRUE(Keyboard::tabTo(window, s.in("openai", "aiKeyClear")));
    Keyboard::press(window, Qt::Key_Space);
    EXPECT_TRUE(s.in("openai", "aiKeyClearQuestion")->isVisible());
    EXPECT_TRUE(s.secrets->hasKey(AIProviderID::openai));
    ASSERT_TRUE(Keyboard::tabTo(window, s.in("openai", "aiKeyClearConfirm")));
    Keyboard::press(window, Qt::Key_Space);
    EXPECT_FALSE(s.secrets->hasKey(AIProviderID::openai));
}

// Saving a key moves no button, so a click meant for "测试" still tests. Clearing
// asks once: the first click deletes nothing, a cancel keeps the key, and only
// the confirmation deletes it.
TEST(AIKeysSection, ButtonsKeepTheirPlacesAndClearingAsksFirst)
{
    QTemporaryDir dir;
    KeysSection s(dir.path());
    // Scene coordinates also catch a shift caused by a parent or a neighbouring row, which an
    // item's own x and y would miss.
    const auto at = [&](const char *name) { return s.in("openai", name)->mapToScene(QPointF(0, 0)); };
    const QPointF save = at("aiKeySave"), test = at("aiKeyTest");
    s.typeKey("openai", QStringLiteral("sk-abcd0123456789wxyz"));
    s.page->click(s.in("openai", "aiKeySave"));
    ASSERT_TRUE(s.secrets->hasKey(AIProviderID::openai));
    ASSERT_TRUE(s.in("openai", "aiKeyClear")->isVisible());
    EXPECT_EQ(at("aiKeySave"), save);
    EXPECT_EQ(at("aiKeyTest"), test);
    EXPECT_GT(at("aiKeyClear").x(), test.x()) << "clear comes after test, in a place of its own";

    QQuickItem *question = s.in("openai", "aiKeyClearQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->isVisible());
    s.page->click(s.in("openai", "aiKeyClear"));
    EXPECT_TRUE(s.secrets->hasKey(AIProviderID::openai)) << "one click on clear deletes nothing";
    EXPECT_TRUE(question->isVisible());
    s.page->click(s.in("openai", "aiKeyClearCancel"));
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(s.secrets->hasKey(AIProviderID::openai));

    // Asking again after a cancel shows that the cancel did not use up the question.
    s.page->click(s.in("openai", "aiKeyClear"));
    s.page->click(s.in("openai", "aiKeyClearConfirm"));
    EXPECT_FALSE(s.secrets->hasKey(AIProviderID::openai));
    EXPECT_FALSE(question->isVisible());
    EXPECT_FALSE(s.in("openai", "aiKeyMasked")->isVisible());
    EXPECT_EQ(at("aiKeyTest"), test);
}

// The key file cannot be written (its folder's place is taken by a file): the
// row says the save failed, shows no key, and keeps what was typed.
TEST(AIKeysSection, AFailedSaveShowsAsAFailureAndKeepsTheTypedKey)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("corvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No directory can be created below a regular file, whatever the user's rights, so the save
    // fails even when the tests run as root, where a read-only folder would not stop it.
    KeysSection s(blocker.fileName() + QStringLiteral("/keys"));

    s.typeKey("gemini", QStringLiteral("AIza-0123456789abcdef"));
    s.page->click(s.in("gemini", "aiKeySave"));
    EXPECT_FALSE(s.secrets->hasKey(AIProviderID::gemini));
    EXPECT_FALSE(s.in("gemini", "aiKeyMasked")->isVisible()) << "an unsaved key must not read as configured";
    QQuickItem *result = s.in("gemini", "aiKeyResult");
    EXPECT_TRUE(result->isVisible());
    // Only the start of the message is fixed; the reason that follows may vary.
    EXPECT_TRUE(result->property("text").toString().startsWith(QStringLiteral("✗ 密钥")))
        << result->property("text").toString().toStdString();
    EXPECT_EQ(s.in("gemini", "aiKeyField")->property("text").toString(), QStringLiteral("AIza-0123456789abcdef"));
}

// The test uses the saved key against the service; without one it says so.
TEST(AIKeysSection, TestingReportsTheServicesAnswerOrTheMissingKey)
{
    QTemporaryDir dir;
    KeysSection s(dir.path());
    s.page->click(s.in("openai", "aiKeyTest"));
    drainEvents();
    QQuickItem *result = s.in("openai", "aiKeyResult");
    EXPECT_TRUE(result->property("text").toString().startsWith(QStringLiteral("✗ ")));

    // Saved straight into the store, leaving the field empty, so the key sent later can only come
    // from the store.
    s.secrets->saveKey(QStringLiteral("sk-test-0123456789abcdef"), AIProviderID::openai);
    s.server.route(
        QStringLiteral("/openai/v1/chat/completions"),
        LoopbackHttpServer::Response{
            200,
            QJsonDocument(
                QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", "OK"}}}}}}})
                .toJson(),
            "application/json", false});
    s.page->click(s.in("openai", "aiKeyTest"));
    drainEvents();
    // The button shows "…" while the request is under way, so this is read before the wait below
    // lets the answer in.
    EXPECT_EQ(s.in("openai", "aiKeyTest")->property("text").toString(), QStringLiteral("…"));
    EXPECT_TRUE(spinUntil([&] { return result->property("text").toString() == QStringLiteral("✓ 连接成功：OK"); }))
        << result->property("text").toString().toStdString();
    EXPECT_EQ(s.in("openai", "aiKeyTest")->property("text").toString(), QStringLiteral("测试"));
    // Looking at the first request also shows that the earlier click without a key sent nothing;
    // otherwise that request would come first and lack this header.
    EXPECT_EQ(s.server.requests().first().headers.value("authorization"),
              QByteArray("Bearer sk-test-0123456789abcdef"));
}

} // namespace
