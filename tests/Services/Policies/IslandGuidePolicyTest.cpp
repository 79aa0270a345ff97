#include "Services/Policies/IslandGuidePolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(IslandGuidePolicyRules, ModesAndTexts)
{
    struct Row {
        const char16_t *mode;
        bool shownOnce, shows;
    };
    for (const Row &r : {Row{u"off", false, false}, Row{u"once", false, true}, Row{u"once", true, false},
                         Row{u"always", true, true}, Row{u"", true, true}, Row{u"Once", true, true}})
        EXPECT_EQ(IslandGuidePolicy::shouldShow(QString::fromUtf16(r.mode), r.shownOnce), r.shows)
            << QString::fromUtf16(r.mode).toStdString() << r.shownOnce;
    EXPECT_EQ(IslandGuidePolicy::hintText(QStringLiteral("click")), QStringLiteral("点击展开 · 右上角可锁定"));
    for (const char *mode : {"hover", "", "Click"})
        EXPECT_EQ(IslandGuidePolicy::hintText(QString::fromLatin1(mode)), QStringLiteral("悬停展开 · 移出收起"));
}

} // namespace
