/*
 * Checks that a launchable's id stays with its path when other fields change, while equality
 * notices such changes, and that raw enum text is matched case-sensitively.
 */
#include "Models/LaunchableApp.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchableApp, IdentityIsThePathEqualityIsEveryField)
{
    const LaunchableApp a{.name = QStringLiteral("Files"),
                          .bundlePath = QStringLiteral("/usr/share/applications/files.desktop")};
    EXPECT_EQ(a.systemImage, QStringLiteral("app.fill"));
    EXPECT_EQ(a.kind, LaunchableKind::application);
    EXPECT_EQ(a.sizeBytes, 0);

    LaunchableApp renamed = a;
    renamed.name = QStringLiteral("Nautilus");
    EXPECT_EQ(renamed.id(), a.id());
    EXPECT_NE(renamed, a);

    // Epoch second 0 is a set date, so it must differ from the untouched dateAdded.
    LaunchableApp added = a;
    added.dateAdded = QDateTime::fromSecsSinceEpoch(0);
    EXPECT_NE(added, a);

    EXPECT_EQ(fromRawValue<LaunchableKind>(u"folder"), LaunchableKind::folder);
    EXPECT_EQ(fromRawValue<LaunchableKind>(u"Folder"), std::nullopt);
}

} // namespace
