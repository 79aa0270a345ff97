#pragma once

#include <QUrl>

#include <optional>

// The server an environment variable names in place of a web service's own:
// an https address, or plain http on this machine (how tests serve one). None
// when the variable is unset or names anything else, so a stray value can never
// send a request in the clear across the network.
[[nodiscard]] std::optional<QUrl> serverOverride(const char *variable);
