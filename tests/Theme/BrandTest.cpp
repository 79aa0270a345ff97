#include "Platform/OperatingSystem/OsRelease.h"
#include "Theme/BrandFontRegistrar.h"
#include "Theme/BrandIdentity.h"
#include "Theme/MenuBarIconFactory.h"
#include "support/EventLoop.h"
#include "support/FakeLinkOpener.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString kNotoDir = QStringLiteral("/usr/share/fonts/opentype/noto");

TEST(BrandLinks, EveryLinkIsTheOriginWithItsPath)
{
    EXPECT_FALSE(BrandLinks::siteOrigin.endsWith('/'));
    EXPECT_TRUE(BrandLinks::siteOrigin.startsWith("https://"));
    EXPECT_EQ(BrandLinks::home.toString(), BrandLinks::siteOrigin + "/");
    EXPECT_EQ(BrandLinks::download.toString(), BrandLinks::siteOrigin + "/download/");
    EXPECT_EQ(BrandLinks::changelog.toString(), BrandLinks::siteOrigin + "/changelog/");
    EXPECT_EQ(BrandLinks::support.toString(), BrandLinks::siteOrigin + "/support/");
    EXPECT_EQ(BrandLinks::features.toString(), BrandLinks::siteOrigin + "/features/");
    EXPECT_EQ(BrandLinks::privacy.toString(), BrandLinks::siteOrigin + "/privacy/");
    EXPECT_EQ(BrandLinks::terms.toString(), BrandLinks::siteOrigin + "/terms/");
}

TEST(BrandLinks, FeedbackMailCarriesSubjectAndBodyIntact)
{
    const QUrl plain = BrandLinks::feedbackMailUrl();
    EXPECT_EQ(plain.scheme(), "mailto");
    EXPECT_EQ(plain.path(), BrandIdentity::feedbackEmail);
    const QUrlQuery query(plain);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Corvane Feedback");
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith("【Corvane 问题反馈】\n版本：2026.07.23\n系统：" + OsRelease::prettyName() + "\n\n"))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith("\n\n问题描述：\n\n\n期望结果：\n\n")) << body.toStdString();

    // The user's text follows directly; its delimiters cannot break the query.
    const QString extra = QStringLiteral("a&subject=x#y+z 100% %41%2");
    const QUrlQuery withExtra(BrandLinks::feedbackMailUrl(extra));
    EXPECT_EQ(withExtra.queryItemValue("body", QUrl::FullyDecoded), body + extra);
    EXPECT_EQ(withExtra.queryItemValue("subject", QUrl::FullyDecoded), "Corvane Feedback");
    // No bare '+' a mail program could read as a blank.
    EXPECT_FALSE(BrandLinks::feedbackMailUrl(extra).toString(QUrl::FullyEncoded).contains('+'));
}

// The texts name the system the program runs on, not the one it was first drawn for.
TEST(BrandLinks, FeedbackMailNamesTheRunningSystem)
{
    struct Case {
        const char *what;
        QByteArray etc;    // <root>/etc/os-release; null: no file
        QByteArray usrLib; // <root>/usr/lib/os-release; null: no file
        QString system;
    };
    const Case cases[] = {
        {"PRETTY_NAME", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "PRETTY_NAME=\"not this one\"", QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
        {"query delimiters",
         "PRETTY_NAME='Distro & Co #1 100% a=b?'\n",
         {},
         QStringLiteral("Distro & Co #1 100% a=b?")},
        {"escapes and comments",
         "# PRETTY_NAME=\"commented\"\nPRETTY_NAME=\"say \\\"hi\\\" \\$5 \\\\ 中文\"\n",
         {},
         QStringLiteral("say \"hi\" $5 \\ 中文")},
        {"bare value", "PRETTY_NAME=Alpine\n", {}, QStringLiteral("Alpine")},
        {"controls", "PRETTY_NAME=\"Evil\tName\rBcc: x\x1b[1m\"\n", {}, QStringLiteral("Evil Name Bcc: x [1m")},
        {"only in /usr/lib", {}, "PRETTY_NAME=\"Fedora Linux 40\"\n", QStringLiteral("Fedora Linux 40")},
        {"NAME and VERSION", "NAME=Gentoo\nVERSION=\"2.15\"\n", {}, QStringLiteral("Gentoo 2.15")},
        {"nothing named", "ID=x\n", {}, QStringLiteral("Linux")},
        {"no files", {}, {}, QStringLiteral("Linux")},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        for (const auto &[path, content] :
             {std::pair{"etc/os-release", c.etc}, std::pair{"usr/lib/os-release", c.usrLib}}) {
            if (content.isNull())
                continue;
            QDir().mkpath(QFileInfo(root.filePath(path)).path());
            QFile f(root.filePath(path));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString body = BrandLinks::feedbackBody({}, root.path());
        EXPECT_TRUE(body.contains("\n系统：" + c.system + "\n\n问题描述：")) << c.what << ": " << body.toStdString();
        // The name travels percent-encoded: it cannot end the body or start another item.
        const QUrl url = BrandLinks::feedbackMailUrl(QStringLiteral("x"), root.path());
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems().size(), 2) << c.what;
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body + "x") << c.what;
        EXPECT_EQ(QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode), url) << c.what;
    }

    EXPECT_FALSE(BrandLinks::feedbackBody().contains("macOS"));
    EXPECT_FALSE(BrandIdentity::aiAssistantRole.contains("macOS"));
    EXPECT_TRUE(BrandIdentity::aiAssistantRole.contains("在 Linux 上"));
}

TEST(BrandLinks, OpenersHandTheirLinkToTheDesktop)
{
    FakeLinkOpener opener;
    const std::function<void()> openers[] = {
        [] { BrandLinks::openHome(); },      [] { BrandLinks::openFeatures(); }, [] { BrandLinks::openDownload(); },
        [] { BrandLinks::openChangelog(); }, [] { BrandLinks::openSupport(); },  [] { BrandLinks::openPrivacy(); },
        [] { BrandLinks::openTerms(); },     [] { BrandLinks::openFeedbackMail(); },
    };
    // One at a time: the openers run side by side.
    for (const auto &open : openers) {
        const qsizetype before = opener.opened().size();
        open();
        ASSERT_TRUE(spinUntil([&] { return opener.opened().size() == before + 1; }, 5000));
    }
    QStringList expected;
    for (const QUrl &url : {BrandLinks::home, BrandLinks::features, BrandLinks::download, BrandLinks::changelog,
                            BrandLinks::support, BrandLinks::privacy, BrandLinks::terms, BrandLinks::feedbackMailUrl()})
        expected << url.toString(QUrl::FullyEncoded);
    EXPECT_EQ(opener.opened(), expected);
}

// The answer is the opener's exit status, told later and never from inside the
// call: a started xdg-open that fails (3: no browser set up) did not open the
// page; one that exits 0 did. Without any opener nothing opens it.
TEST(BrandLinks, TheAnswerIsWhatTheOpenerSaysOnExit)
{
    constexpr int noOpener = -1;
    for (const int exit : {0, 3, 4, noOpener}) {
        SCOPED_TRACE(exit);
        FakeLinkOpener opener(exit);
        if (exit == noOpener)
            qputenv("PATH", "");
        QObject context;
        std::optional<bool> answer;
        BrandLinks::open(BrandLinks::home, &context, [&](bool opened) { answer = opened; });
        EXPECT_FALSE(answer.has_value()) << "answered from inside the call";
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, 5000));
        EXPECT_EQ(*answer, exit == 0);
    }
}

// The opaque area of an image, in points.
QRectF opaqueBounds(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127)
                box |= QRect(x, y, 1, 1);
    const qreal s = image.devicePixelRatio();
    return QRectF(box.x() / s, box.y() / s, box.width() / s, box.height() / s);
}

TEST(MenuBarIconFactory, DrawsACentredCapsule)
{
    struct Case {
        qreal side, width, height;
    };
    for (Case c : {Case{18, 16, 7.92}, Case{10, 8, 4.4}}) {
        const QImage image = MenuBarIconFactory::drawTemplateImage(c.side, 20);
        EXPECT_EQ(image.size(), QSize(int(c.side * 20), int(c.side * 20)));
        const QRectF box = opaqueBounds(image);
        EXPECT_NEAR(box.left(), 1, 0.05) << c.side;
        EXPECT_NEAR(box.width(), c.width, 0.1) << c.side;
        EXPECT_NEAR(box.height(), c.height, 0.1) << c.side;
        EXPECT_NEAR(box.center().y(), c.side / 2, 0.05) << c.side;
        // Semicircular ends: the corners of the bounding box stay clear, the middle is solid.
        const qreal s = image.devicePixelRatio();
        EXPECT_EQ(qAlpha(image.pixel(int((box.left() + 0.2) * s), int((box.top() + 0.2) * s))), 0);
        EXPECT_EQ(image.pixel(int(c.side / 2 * s), int(c.side / 2 * s)), qRgba(0, 0, 0, 255));
    }

    const QIcon icon = MenuBarIconFactory::makeTemplateIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(18, 18)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(36, 36)));
}

// Contrast ratio of two opaque colours as WCAG defines it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// XEmbed trays and most panels draw the icon as it is, without tinting it. On a
// dark and on a light panel (and on black and white) the pixels that stand out
// from the panel by 3:1 or more span the whole capsule.
TEST(MenuBarIconFactory, TrayIconReadsOnDarkAndLightPanels)
{
    const QImage icon = MenuBarIconFactory::makeTemplateIcon(18).pixmap(QSize(18, 18)).toImage();
    ASSERT_EQ(icon.size(), QSize(18, 18));
    for (const QColor panel :
         {QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0), QColor(Qt::black), QColor(Qt::white)}) {
        SCOPED_TRACE(panel.name().toStdString());
        QImage shown(icon.size(), QImage::Format_RGB32);
        shown.fill(panel);
        QPainter(&shown).drawImage(0, 0, icon);
        QRect standsOut;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (contrast(shown.pixelColor(x, y), panel) >= 3)
                    standsOut |= QRect(x, y, 1, 1);
        // The capsule, to within a pixel: x 1 to 17, y 5.04 to 12.96.
        EXPECT_NEAR(standsOut.left(), 1, 1);
        EXPECT_NEAR(standsOut.right(), 16, 1);
        EXPECT_NEAR(standsOut.top(), 5, 1);
        EXPECT_NEAR(standsOut.bottom(), 12, 1);
    }
}

TEST(BrandFontRegistry, LooksInTheResourcesInOrderThenForTheStandIn)
{
    QTemporaryDir resources, system;
    const QString name = BrandFontRegistry::boldFileName;
    BrandFontRegistry registry(resources.path(), system.path());
    EXPECT_EQ(registry.fontPath(name), std::nullopt);

    auto touch = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(system.filePath("NotoSansCJK-Bold.ttc"));
    EXPECT_EQ(registry.fontPath(name), system.filePath("NotoSansCJK-Bold.ttc"));
    touch(resources.filePath("Resources/Font/" + name));
    EXPECT_EQ(registry.fontPath(name), resources.filePath("Resources/Font/" + name));
    touch(resources.filePath("Font/" + name));
    EXPECT_EQ(registry.fontPath(name), resources.filePath("Font/" + name));
    touch(resources.filePath(name));
    EXPECT_EQ(registry.fontPath(name), resources.filePath(name));
}

TEST(BrandFontRegistry, RegistersWhatItFindsOnceAndNeverRetries)
{
    if (!QFile::exists(kNotoDir + "/NotoSansCJK-Bold.ttc"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    QTemporaryDir resources, noStandIns;

    // Only the bold brand file: a bold family, no thin one.
    ASSERT_TRUE(QFile::link(kNotoDir + "/NotoSansCJK-Bold.ttc", resources.filePath(BrandFontRegistry::boldFileName)));
    BrandFontRegistry onlyBold(resources.path(), noStandIns.path());
    EXPECT_TRUE(onlyBold.registerBundledFonts());
    EXPECT_EQ(onlyBold.boldFamilyName(), "Noto Sans CJK SC");
    EXPECT_EQ(onlyBold.thinFamilyName(), std::nullopt);

    // A file that is no font gives no name.
    QTemporaryDir broken;
    QFile junk(broken.filePath(BrandFontRegistry::thinFileName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font");
    junk.close();
    BrandFontRegistry brokenThin(broken.path(), noStandIns.path());
    EXPECT_FALSE(brokenThin.registerBundledFonts());

    // After a failed first attempt nothing is tried again, even once files appear.
    QTemporaryDir empty;
    BrandFontRegistry none(empty.path(), noStandIns.path());
    EXPECT_FALSE(none.registerBundledFonts());
    ASSERT_TRUE(QFile::link(kNotoDir + "/NotoSansCJK-Bold.ttc", empty.filePath(BrandFontRegistry::boldFileName)));
    EXPECT_FALSE(none.registerBundledFonts());
    EXPECT_EQ(none.boldFamilyName(), std::nullopt);

    // Without the brand files the distribution's faces stand in.
    BrandFontRegistry standIns(noStandIns.path(), kNotoDir);
    EXPECT_TRUE(standIns.registerBundledFonts());
    EXPECT_EQ(standIns.boldFamilyName(), "Noto Sans CJK SC");
    EXPECT_EQ(standIns.thinFamilyName(), "Noto Sans CJK SC");
}

} // namespace
