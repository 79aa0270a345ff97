#include "Foundation/Runtime/LoadableModule.h"
#include "Services/AI/AIMarkdownModule.h"

#include <gtest/gtest.h>

namespace {

// The Markdown module is the one the build makes; tests find it in the build's module folder.
TEST(LoadableModule, ResolvesABuiltModuleAndExplainsWhatIsMissing)
{
    QString error;
    const auto render = reinterpret_cast<AIMarkdownModule::RenderFunction>(
        LoadableModule::resolve(QString::fromLatin1(AIMarkdownModule::name), AIMarkdownModule::renderSymbol, &error));
    ASSERT_NE(render, nullptr) << error.toStdString();

    AIRenderedMarkdown rendered;
    ASSERT_TRUE(render(AIMarkdownModule::abiVersion, QStringLiteral("**bold**"), {}, &rendered));
    ASSERT_EQ(rendered.blocks.size(), 1);
    EXPECT_TRUE(rendered.blocks.first().html.contains(QStringLiteral("bold")));
    // Another version's caller gets nothing rather than a misread structure.
    EXPECT_FALSE(render(AIMarkdownModule::abiVersion + 1, QStringLiteral("x"), {}, &rendered));

    EXPECT_EQ(LoadableModule::resolve(QString::fromLatin1(AIMarkdownModule::name), "no_such_entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("no_such_entry"))) << error.toStdString();

    EXPECT_EQ(LoadableModule::resolve(QStringLiteral("corvane-no-such-module"), "entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("corvane-no-such-module.so"))) << error.toStdString();
}

} // namespace
