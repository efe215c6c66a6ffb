#pragma once

// A job run in a forked child process, as this process's user or as the
// user nobody, its result given back through a pipe: for what a test or a
// benchmark must see from a process of its own (POSIX only).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace charcount::test_support {

// The user nobody, who owns none of the files a test or a benchmark writes:
// a load as nobody can take no read lease on them.
constexpr uid_t kNobody = 65534;

// In a child process: becomes the user nobody, group first; false where this
// process may not (it does not run as root).
inline bool becomeNobody()
{
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

enum class ChildUser { ThisOne, Nobody };

// Runs `job` in a forked child process as `user` and gives back what it
// returned (a std::string, or a value that copies as its bytes); nothing
// where the child could not be made, could not become `user` or could not
// send it all.
template <typename Job>
auto inChild(Job job, ChildUser user = ChildUser::ThisOne) -> std::optional<std::invoke_result_t<Job&>>
{
    using Result = std::invoke_result_t<Job&>;
    constexpr bool kString = std::is_same_v<Result, std::string>;
    static_assert(kString || std::is_trivially_copyable_v<Result>, "a result crosses the pipe as its bytes");
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (user == ChildUser::Nobody && !becomeNobody())
            ::_exit(2);
        const Result result = job();
        const char* data = nullptr;
        std::size_t size = 0;
        if constexpr (kString) {
            data = result.data();
            size = result.size();
        } else {
            data = reinterpret_cast<const char*>(&result);
            size = sizeof result;
        }
        for (ssize_t written = 0; size > 0; data += written, size -= static_cast<std::size_t>(written))
            if ((written = ::write(channel[1], data, size)) <= 0)
                ::_exit(1);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string sent;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        sent.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    if constexpr (kString) {
        return sent;
    } else {
        if (sent.size() != sizeof(Result))
            return std::nullopt;
        Result result;
        std::memcpy(&result, sent.data(), sizeof result);
        return result;
    }
}

} // namespace charcount::test_support
