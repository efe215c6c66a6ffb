#include "read_only_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace charcount::platform {

namespace {

[[noreturn]] void throwSystemError(int error)
{
    throw FileError(std::system_category().message(error));
}

// With a read lease held, the kernel signals the holder (SIGIO) when another
// process opens the file for writing, and SIGIO's default action ends the
// process. The file is held only for the length of one load, so the signal
// tells us nothing we need: the writer's open just waits until the file is
// closed (at most /proc/sys/fs/lease-break-time). A handler someone else
// installed is left as it is.
void ignoreLeaseBreakSignal()
{
#if defined(F_SETLEASE)
    static const bool ignored = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) != 0)
            return false;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
            return true;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGIO, &ignore, nullptr) == 0;
    }();
    (void)ignored;
#endif
}

// Linux has no share modes; a read lease stands in for denying writers: it
// is granted only while no one has the file open for writing (EAGAIN
// otherwise), and a later open for writing waits while it is held. It needs
// the file's owner or CAP_LEASE (EACCES otherwise) and a file system that has
// leases (EINVAL otherwise); where it cannot be had for such reasons the file
// is read without it, as other systems without share modes read it.
void denyWriters(int fd)
{
#if defined(F_SETLEASE)
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN)
        throw FileError("Another program has the file open for writing");
#else
    (void)fd;
#endif
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    ignoreLeaseBreakSignal();
    // O_NONBLOCK: opening a FIFO without a writer, or a serial line, must not
    // wait; it does nothing to regular files. O_NOCTTY: a terminal must not
    // become the program's controlling terminal.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwSystemError(errno);
    handle_ = fd;
    try {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            throwSystemError(errno);
        if (S_ISREG(status.st_mode)) {
            sizeAtOpen_ = static_cast<std::uint64_t>(status.st_size);
            denyWriters(fd);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    // Closing also gives up the lease.
    ::close(static_cast<int>(handle_));
}

std::size_t ReadOnlyFile::read(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A pipe, terminal or device with nothing more at the moment: what it
        // held is what it gives, rather than a program that hangs.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            throwSystemError(errno);
    }
}

void ReadOnlyFile::rewind()
{
    if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) != 0)
        throwSystemError(errno);
}

// Lexically: "." and ".." are resolved as names, symbolic links are not
// followed.
std::string fullPathName(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path.native() : full.lexically_normal().native();
}

} // namespace charcount::platform
