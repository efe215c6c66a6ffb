#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// What the tests that hold a task under an address-space limit share.

// Under AddressSanitizer a failed allocation ends the process, so tests of
// running out of memory cannot run there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#ifndef Q_OS_WIN
// The process's address space now, from /proc.
inline long long currentAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return 0;
}
#endif
