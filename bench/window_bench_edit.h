#pragma once

#include "peak_child.h"
#include "rounds.h"
#include "text_files.h"
#include "window_bench_measures.h"
#include "window_bench_program.h"
#include "window_driver.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A long line in Edit1, as a user puts it there: Ctrl+A and Ctrl+C in
// Memo1, which holds it, and Ctrl+V in Edit1; then a key typed in Edit1 and
// «Подсчитать», whose result line repeats the line. Each against the same in
// the baseline window with a line of 1 KB, in turns; and the peak memory of
// the paste and the key against the line's size. Driven by generic widget
// events alone, so that it measures whatever control Edit1 is.

namespace window_bench {

// Keys go to the control itself, as the window sends them to the focused one.
inline void editKey(QWidget& edit, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    bench::pressKey(edit, code, modifiers, text);
    bench::paintFrame(edit);
}

inline void focusWidget(QWidget& widget)
{
    widget.window()->activateWindow();
    widget.setFocus();
    bench::settle();
}

// Memo1's whole text on the clipboard, and Edit1 focused with its text
// selected, so that a paste replaces it.
inline void prepareEditPaste(TForm1& form)
{
    focusWidget(*form.Memo1);
    bench::pressKey(keyTarget(*form.Memo1), Qt::Key_A, Qt::ControlModifier);
    bench::pressKey(keyTarget(*form.Memo1), Qt::Key_C, Qt::ControlModifier);
    focusWidget(*form.Edit1);
    bench::pressKey(*form.Edit1, Qt::Key_A, Qt::ControlModifier);
}

// The same with Memo1's text put on the clipboard as another program puts
// it, as a string, whose characters enter through the code page.
inline void prepareOutsidePaste(TForm1& form)
{
    prepareEditPaste(form);
    QApplication::clipboard()->setText(form.Memo1->shownText(0, form.Memo1->document().size()));
}

inline void pasteIntoEdit(TForm1& form)
{
    editKey(*form.Edit1, Qt::Key_V, Qt::ControlModifier);
}

inline void typeIntoEdit(TForm1& form)
{
    editKey(*form.Edit1, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

inline void pressCount(TForm1& form)
{
    form.Button2->click();
    bench::settle();
    bench::paintFrame(*form.Label1);
}

// `act` on Form1 against the same on the baseline window, in turns; the goal
// is to take at most one frame more than the baseline.
inline void compareEdit(const std::string& title, const std::function<void(TForm1&)>& prepare,
                        const std::function<void(TForm1&)>& act, Row row)
{
    TForm1* const forms[] = {baselineForm, Form1};
    prepare(*Form1);
    const auto trialStart = std::chrono::steady_clock::now();
    act(*Form1);
    const double trial = std::chrono::duration<double>(std::chrono::steady_clock::now() - trialStart).count();
    const int rounds = std::clamp(static_cast<int>(kSampleCap / std::max(trial, 1e-6)), 3, kSamples);
    std::vector<bench::Variant> variants;
    for (TForm1* form : forms)
        variants.push_back(
            {form == Form1 ? "the line" : "1 KB", [&act, form] { act(*form); }, [&prepare, form] { prepare(*form); }});
    const auto results = bench::compareInRounds(title, variants, rounds);
    const double over = results[1].medianSeconds - results[0].medianSeconds;
    table.measured(row,
                   format("%.3f ms over 1 KB (%.3f ms against %.3f ms)", over * 1e3, results[1].medianSeconds * 1e3,
                          results[0].medianSeconds * 1e3),
                   over <= kFrame);
}

// Child mode: the growth of resident memory at its peak while Edit1 takes
// the paste of the file's text from Memo1, or from another program's text
// when `outside`, and a key, in bytes.
inline int measureEditPeak(const std::filesystem::path& file, bool outside)
{
    createWindow();
    windowLoad(file);
    if (outside)
        prepareOutsidePaste(*Form1);
    else
        prepareEditPaste(*Form1);
    const long before = charcount::test_support::statusKiB("VmRSS:");
    const bool reset = charcount::test_support::resetPeakResident();
    pasteIntoEdit(*Form1);
    typeIntoEdit(*Form1);
    return bench::printPeakGrowth(before, reset);
}

// The baseline window's Memo1 loads `smallRun`, a 1 KB line of the same shape.
inline void editLineCase(const CaseText& text, const std::filesystem::path& smallRun)
{
    windowLoad(text.file.path());
    baselineForm->Memo1->Lines().LoadFromFile(smallRun);
    const std::string title = text.title + " in Edit1";
    compareEdit(title + ": Ctrl+V of Memo1's text", prepareEditPaste, pasteIntoEdit, PasteEdit);
    compareEdit(title + ": Ctrl+V of another program's text", prepareOutsidePaste, pasteIntoEdit, PasteOutsideEdit);
    compareEdit(
        title + ": a key typed", [](TForm1&) {}, typeIntoEdit, KeyEdit);
    compareEdit(
        title + ": «Подсчитать»", [](TForm1&) {}, pressCount, PressEdit);

    for (const auto& [what, row] : {std::pair{"edit", PeakEdit}, std::pair{"edit-outside", PeakOutsideEdit}}) {
        const double peak = bench::peakOfChild(what, text.file.path());
        if (peak < 0) {
            table.notRun(row, "peak memory not known on this system");
            continue;
        }
        const double ratio = peak / static_cast<double>(text.size);
        std::printf("  peak memory of the paste (%s) and the key: %.1f MB, %.2fx the line\n", what, peak / 1e6, ratio);
        table.measured(row, format("%.2fx the line (%.1f MB)", ratio, peak / 1e6), ratio <= 1.5);
    }
    // Both windows back to their usual texts, the long line dropped.
    for (TForm1* form : {Form1, baselineForm}) {
        prepareEditPaste(*form);
        editKey(*form->Edit1, Qt::Key_A, Qt::NoModifier, charcount::codepage::toQString(kNeedle));
    }
    loadSmallText();
    setBaseline(*smallLinesFile);
    focus(memo());
}

} // namespace window_bench
