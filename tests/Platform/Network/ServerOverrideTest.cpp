/*
 * Runs a table of addresses through an environment variable and checks which ones serverOverride
 * accepts, and that an accepted one comes back unchanged.
 */
#include "Platform/Network/ServerOverride.h"

#include <gtest/gtest.h>

namespace {

// An address from the environment replaces a service's own only when it is
// https, or plain http that stays on this machine.
TEST(ServerOverride, TakesHttpsOrHttpOnThisMachineOnly)
{
    const struct {
        const char *value;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:4567", true},
        {"http://127.8.9.10:80/base", true},
        {"http://localhost:8080", true},
        {"http://[::1]:8080", true},
        {"https://lyrics.example.org", true},
        {"http://lyrics.example.org", false},
        {"http://192.168.1.20:8080", false},
        {"http://127.0.0.1.example.org", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"127.0.0.1:4567", false},
        {"", false},
    };
    for (const auto &c : cases) {
        qputenv("CORVANE_TEST_SERVER_URL", c.value);
        const std::optional<QUrl> server = serverOverride("CORVANE_TEST_SERVER_URL");
        EXPECT_EQ(server.has_value(), c.taken) << c.value;
        if (server) {
            EXPECT_EQ(*server, QUrl(QString::fromLatin1(c.value))) << c.value;
        }
    }
    // An unset variable is a separate case from the empty one in the table, and removing it keeps
    // it from later tests.
    qunsetenv("CORVANE_TEST_SERVER_URL");
    EXPECT_FALSE(serverOverride("CORVANE_TEST_SERVER_URL"));
}

} // namespace
