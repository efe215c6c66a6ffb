#pragma once

#include "window_driver.h"

#include "codepage/qt_code_page.h"
#include "core/count.h"
#include "core/load_text_file.h"
#include "core/result_line.h"
#include "ui/TApplication.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <filesystem>

// The program as window_bench drives it: Form1 with Memo1, loads and
// presses as the user makes them, the core's own load and count beside
// them, and a second window holding a text of 1 KB, the baseline of keys
// and scrolling.

namespace window_bench {

inline constexpr char kNeedle[] = "\xE0"; // the small Cyrillic a

inline TMemo& memo()
{
    return *Form1->Memo1;
}

// A second window of the program beside Form1, holding a text of 1 KB: an
// interaction on it and the same on the large text in Form1 are timed in
// turns, in the same rounds.
inline TForm1* baselineForm = nullptr;

inline TMemo& baselineMemo()
{
    return *baselineForm->Memo1;
}

// Keys go where the window sends them: to the focused widget, the memo.
inline QWidget& keyTarget(TMemo& memo)
{
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &memo || memo.isAncestorOf(focused)) ? *focused : memo;
}

inline void paint(TMemo& memo)
{
    bench::paintFrame(memo);
}

// A key with its frame.
inline void key(TMemo& memo, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    bench::pressKey(keyTarget(memo), code, modifiers, text);
    paint(memo);
}

inline void typeLetter(TMemo& memo)
{
    key(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

// The memo's window active and the memo focused, as a click into it leaves
// them.
inline void focus(TMemo& memo)
{
    memo.window()->activateWindow();
    memo.setFocus();
    bench::settle();
    static bool told = false;
    if (QApplication::focusWidget() != &memo && !told) {
        std::printf("NOTE: the memo does not take the focus; keys go to it directly\n");
        told = true;
    }
}

inline charcount::Count coreLoadAndCount(const std::filesystem::path& path)
{
    const charcount::Text text = charcount::loadTextFile(path, TMemo::Capacity);
    return charcount::countCharacter(text, kNeedle);
}

// What a load or a press sets off (layout, painting) belongs to its time.
inline void windowLoad(const std::filesystem::path& path)
{
    Form1->Memo1->Lines().LoadFromFile(path);
    bench::settle();
}

inline void windowPress()
{
    Form1->Button2->click();
    bench::settle();
}

// A load of the text Memo1 already holds leaves it untouched, so before each
// timed load the text is made to differ by one typed letter, as when a
// different file is loaded.
inline void makeDifferent()
{
    typeLetter(memo());
}

// The program's window, shown offscreen, with а in the input field and the
// focus in Memo1.
inline void createWindow()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Edit1->setText(charcount::codepage::toQString(kNeedle));
    Form1->show();
    Form1->activateWindow();
    memo().setFocus();
    bench::settle();
}

// The label must show what the core counts, or the times mean nothing.
inline void checkLabel(const std::filesystem::path& file)
{
    const charcount::Count expected = coreLoadAndCount(file);
    const QString shown = Form1->Label1->text();
    if (shown != charcount::codepage::toQString(charcount::resultLine(expected, kNeedle)))
        std::printf("  MISMATCH: the label shows \"%s\", the core counts %d\n", shown.toUtf8().constData(),
                    static_cast<int>(expected));
}

// The texts of 1 KB, the baselines of keys and scrolling: of the same shape
// as the large texts, so that a frame draws as much of a line in both.
inline const std::filesystem::path* smallLinesFile = nullptr;
inline const std::filesystem::path* smallLineFile = nullptr;

// Memo1 holds a text of 1 KB again, which drops the large one.
inline void loadSmallText()
{
    makeDifferent();
    windowLoad(*smallLinesFile);
}

// The baseline window holds the 1 KB text in `file`.
inline void setBaseline(const std::filesystem::path& file)
{
    typeLetter(baselineMemo());
    baselineMemo().Lines().LoadFromFile(file);
    paint(baselineMemo());
}

} // namespace window_bench
