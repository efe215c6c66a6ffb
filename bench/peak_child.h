#pragma once

// The peak memory of one run in a fresh process: the benchmark starts itself
// again as `--peak WHAT FILE`; the child resets its peak, runs, and prints
// how far its resident memory grew, in bytes, or -1 where the system does
// not tell.

#include "peak_memory.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <filesystem>

namespace bench {

// In the child: prints the growth from `beforeKiB` to the peak since it was
// reset (charcount::test_support::resetPeakResident), as the parent reads it.
inline int printPeakGrowth(long beforeKiB, bool reset)
{
    std::printf("%.0f\n", charcount::test_support::growthToPeak(beforeKiB, reset));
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
