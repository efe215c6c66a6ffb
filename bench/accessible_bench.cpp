// What a screen reader costs the text area on a 1 GiB text of ordinary lines,
// offscreen, with accessibility turned on as a reader's arrival turns it on:
// the character count the first time after a load (it finds the line breaks
// once) against the core's count of the same bytes, and again after a
// keystroke; one keystroke at the end of the text with the reader listening
// against the same keystroke with none; the line at the caret; and the
// longest text an event carried during the load and a large paste.
// Goals: the first count at most 1.5x the core's count; the later count and
// the keystroke's extra cost far under one frame (16 ms); no event text over
// the events' limit.
#include "rounds.h"
#include "text_files.h"

#include "core/count.h"
#include "memoarea/MemoArea.h"
#include "memoarea/MemoAreaAccessibleEvents.h"
#include "ui/TApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using charcount::memoarea::MemoArea;
using charcount::memoarea::MemoAreaAccessibleEvents;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

qsizetype longestEventText = 0;

void recordEvent(QAccessibleEvent* event)
{
    qsizetype length = 0;
    if (event->type() == QAccessible::TextInserted)
        length = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().size();
    else if (event->type() == QAccessible::TextRemoved)
        length = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().size();
    else if (event->type() == QAccessible::TextUpdated)
        length = std::max(static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted().size(),
                          static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved().size());
    longestEventText = std::max(longestEventText, length);
}

void setListening(bool listening)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

void typeAtTheEnd(MemoArea& area)
{
    area.setCaret(area.document().size());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&area, &press);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QAccessible::installUpdateHandler(recordEvent);

    constexpr std::size_t kSize = std::size_t{1} << 30;
    constexpr int kRounds = 3;
    const std::string text = bench::ordinaryText(kSize, "\r\n");
    MemoArea area;
    area.resize(537, 321);
    area.show();
    QApplication::processEvents();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&area);
    QAccessibleTextInterface* textInterface = accessible->textInterface();

    std::vector<double> core;
    std::vector<double> first;
    std::vector<double> ratios;
    std::vector<double> later;
    std::vector<double> load;
    int shown = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        volatile charcount::Count sink = charcount::countCharacter(text, "\n");
        (void)sink;
        core.push_back(secondsSince(start));

        setListening(true);
        charcount::Text copy(text);
        start = Clock::now();
        area.load(std::move(copy));
        load.push_back(secondsSince(start));
        start = Clock::now();
        shown = textInterface->characterCount();
        first.push_back(secondsSince(start));
        ratios.push_back(first.back() / core.back());

        typeAtTheEnd(area);
        start = Clock::now();
        shown = textInterface->characterCount();
        later.push_back(secondsSince(start));
    }
    std::printf("\nAccessible text on 1 GiB of ordinary lines (%d rounds, medians)\n", kRounds);
    std::printf("  core: count                          %10.3f ms  (baseline)\n", bench::median(core) * 1e3);
    std::printf("  load with a reader listening         %10.3f ms\n", bench::median(load) * 1e3);
    std::printf("  character count, first after a load  %10.3f ms  %6.2fx   goal <= 1.5x\n", bench::median(first) * 1e3,
                bench::median(ratios));
    std::printf("  character count after a keystroke    %10.3f ms            goal far under 16 ms\n",
                bench::median(later) * 1e3);
    std::printf("  characters shown: %d of %zu stored\n", shown, area.document().size());

    // One keystroke at the end, the counts known, with and without a reader.
    const auto keys = bench::compareInRounds("One keystroke at the end of the 1 GiB text",
                                             {
                                                 {"no reader",
                                                  [&] {
                                                      setListening(false);
                                                      typeAtTheEnd(area);
                                                  }},
                                                 {"a reader listening",
                                                  [&] {
                                                      setListening(true);
                                                      typeAtTheEnd(area);
                                                  }},
                                             },
                                             50);
    std::printf("  a reader's cost of a keystroke: %.3f ms   goal far under 16 ms\n",
                (keys[1].medianSeconds - keys[0].medianSeconds) * 1e3);

    // What a reader asks after the caret moved, near the text's end.
    setListening(true);
    const int caret = textInterface->cursorPosition() - 50;
    for (const auto& [name, boundary] :
         {std::pair{"character", QAccessible::CharBoundary}, std::pair{"word", QAccessible::WordBoundary},
          std::pair{"line", QAccessible::LineBoundary}}) {
        int from = 0;
        int to = 0;
        const auto start = Clock::now();
        const QString item = textInterface->textAtOffset(caret, boundary, &from, &to);
        std::printf("  the %-9s at an offset near the end: %lld characters in %.3f ms\n", name,
                    static_cast<long long>(item.size()), secondsSince(start) * 1e3);
    }

    // A paste of 10 MB in the middle, then a load: no event carries more
    // than the events' limit.
    longestEventText = 0;
    area.setCaret(kSize / 2);
    const auto start = Clock::now();
    area.insert(QString::fromLatin1(text.data(), 10'000'000));
    const double paste = secondsSince(start);
    area.load(charcount::Text(text));
    std::printf("  a 10 MB paste with a reader listening: %.3f ms\n", paste * 1e3);
    std::printf("  longest text an event carried: %lld characters   goal <= %d\n",
                static_cast<long long>(longestEventText), MemoAreaAccessibleEvents::TextLimit);
    return 0;
}
