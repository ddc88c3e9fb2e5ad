// Runs a piece of a test as an ordinary user, so permission checks hold even when the suite
// runs as root (root ignores file permissions).
#pragma once

#include <functional>
#include <string>

namespace tabulon::test {

// Runs `body` in a child process and returns what it returned; process-wide changes such as
// resource limits stay in the child. A crash of the child comes back as "child: crashed".
std::string RunInChildProcess(const std::function<std::string()>& body);

// Runs `body` in a child process that has dropped to user and group "nobody" when the suite
// runs as root, and returns what `body` returned. A failure to drop privileges or a crash of the
// child comes back as a text starting with "child:".
std::string RunAsOtherUser(const std::function<std::string()>& body);

// Makes `path` reachable and writable for that user (the temporary folder is private).
void OpenToOtherUser(const std::string& path);

// Hands `path` to that user when the suite runs as root, so that user may change its permissions.
void GiveToOtherUser(const std::string& path);

}  // namespace tabulon::test
