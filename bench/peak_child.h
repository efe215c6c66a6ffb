#pragma once

// The peak memory of one run in a fresh process: the benchmark starts itself
// again as `--peak WHAT FILE`; the child resets its peak, runs, and prints
// how far its resident memory grew, in bytes, or -1 where the system does
// not tell.

#include "text_files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace bench {

// In the child: resets the peak of resident memory to what is resident now.
inline bool resetPeak()
{
    return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
}

// In the child: prints the growth from `beforeKiB` to the peak since it was
// reset, as the parent reads it.
inline int printPeakGrowth(long beforeKiB, bool reset)
{
    const long peak = statusKiB("VmHWM:");
    std::printf("%ld\n", reset && beforeKiB >= 0 && peak >= 0 ? (peak - beforeKiB) * 1024 : -1L);
    return 0;
}

// In the parent: runs the child and reads what it printed.
inline double peakOfChild(const char* what, const std::filesystem::path& file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), QString::fromLatin1(what), QString::fromStdString(file.string())});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace bench
