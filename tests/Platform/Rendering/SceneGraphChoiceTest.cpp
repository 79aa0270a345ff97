#include "Platform/Rendering/SceneGraphChoice.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

using SceneGraphChoice::Backend;

TEST(SceneGraphChoice, SoftwareRasterisersGetTheSoftwareRendererAndTheUsersChoiceWins)
{
    struct Case {
        const char *renderer;
        QByteArray quickBackend;
        QByteArray rhiBackend;
        Backend expected;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", {}, {}, Backend::software},
        {"softpipe", {}, {}, Backend::software},
        {"Mesa DRI swrast", {}, {}, Backend::software},
        {"Software Rasterizer", {}, {}, Backend::software},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", {}, {}, Backend::qtDefault},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", {}, {}, Backend::qtDefault},
        {"NVIDIA GeForce GTX 1660/PCIe/SSE2", {}, {}, Backend::qtDefault},
        // Nothing could be read: Qt decides, as without the probe.
        {"", {}, {}, Backend::qtDefault},
        // A backend the user named is kept, whatever draws.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "rhi", {}, Backend::qtDefault},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", {}, "opengl", Backend::qtDefault},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "software", {}, Backend::qtDefault},
        // Set but empty is not a choice.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", " ", "", Backend::software},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SceneGraphChoice::choose(QString::fromUtf8(c.renderer), c.quickBackend, c.rhiBackend), c.expected)
            << c.renderer << " QT_QUICK_BACKEND=" << c.quickBackend.constData()
            << " QSG_RHI_BACKEND=" << c.rhiBackend.constData();
}

TEST(OpenGLRendererProbe, ReadsTheRendererOfARealDisplayAndNothingWithoutOne)
{
    const auto x = XvfbSession::start({.windowManager = false});
    if (!x)
        GTEST_SKIP() << "no Xvfb";
    OpenGLRendererProbe probe = OpenGLRendererProbe::start(x->display());
    ASSERT_TRUE(probe.started());
    // Xvfb has no GPU: whatever OpenGL it offers is Mesa's rasteriser.
    const QString renderer = probe.result(30'000).value_or(QStringLiteral("(no answer)"));
    EXPECT_TRUE(SceneGraphChoice::isSoftwareRasterizer(renderer)) << renderer.toStdString();

    OpenGLRendererProbe none = OpenGLRendererProbe::start(":9999");
    // No display: an answer, and it is empty.
    EXPECT_EQ(none.result(30'000), QString());
}

} // namespace
