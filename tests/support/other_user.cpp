/*
 * Runs a test body in a forked child and passes its returned text back through a pipe; the parent
 * waits for the child and reports an abnormal end as "child: crashed". Running as root,
 * RunAsOtherUser drops the child to group and user kNobody first, so file permission checks apply.
 * OpenToOtherUser and GiveToOtherUser prepare paths that the lowered child must reach or change.
 */
#include "support/other_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <system_error>

namespace tabulon::test {
namespace {

constexpr uid_t kNobody = 65534;

// Loops because write may take only part of the text; on an error it stops with what it has
// written.
void WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put <= 0) {
            return;
        }
        written += static_cast<std::size_t>(put);
    }
}

}  // namespace

std::string RunInChildProcess(const std::function<std::string()>& body) {
    std::array<int, 2> channel{};
    if (::pipe(channel.data()) != 0) {
        return "child: no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& failure) {
            // An exception becomes text in the child, so it never escapes past the fork into the
            // test framework.
            result = std::string("child: ") + failure.what();
        }
        WriteAll(channel[1], result);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    std::array<char, 4096> chunk{};
    for (ssize_t got; (got = ::read(channel[0], chunk.data(), chunk.size())) > 0;) {
        result.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit returns the text; the exit status itself is not checked.
    return WIFEXITED(status) ? result : "child: crashed";
}

std::string RunAsOtherUser(const std::function<std::string()>& body) {
    // Without root there is nothing to drop, and the body runs in this process.
    if (::geteuid() != 0) {
        return body();
    }
    return RunInChildProcess([&body]() -> std::string {
        // The order matters: once setuid leaves root, setgroups and setgid would no longer be
        // allowed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return "child: cannot drop privileges";
        }
        return body();
    });
}

// Read, write and search for everyone.
void OpenToOtherUser(const std::string& path) { ::chmod(path.c_str(), 0777); }

void GiveToOtherUser(const std::string& path) {
    // A file left to root would let the test pass without showing anything.
    if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) {
        throw std::system_error(errno, std::generic_category(), "chown " + path);
    }
}

}  // namespace tabulon::test
