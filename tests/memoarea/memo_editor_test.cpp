// The text area's editing state without its widget: the selection's ends as
// it takes them, the column Up and Down keep, the offsets it keeps across
// changes of the text, and its edits as single undo steps.
#include "qt_test_main.h"
#include "ten_each_font.h"

#include "memoarea/MemoEditor.h"
#include "memoarea/screen_lines.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cstddef>
#include <string>

using charcount::Text;
using charcount::memo::Document;
using charcount::memo::kNoOffset;
using charcount::memoarea::MemoEditor;
using charcount::memoarea::ScreenLines;

namespace {

constexpr int kLineHeight = TenEach::kLineHeight;

std::string textOf(const Document& document)
{
    const Text text = document.text();
    return std::string(text.begin(), text.end());
}

// An editor over a document and its lines, watching it as the area has them
// watch it.
struct Editing {
    explicit Editing(QWidget& viewport, const TenEach& font, std::size_t capacity = Document::kCapacity,
                     ScreenLines::Layout layout = ScreenLines::Layout::Wrapped)
        : document(capacity)
        , screen(document, viewport, font, layout)
        , editor(document, screen)
    {
        document.addWatcher(screen);
        document.addWatcher(editor);
    }
    ~Editing()
    {
        document.removeWatcher(editor);
        document.removeWatcher(screen);
    }
    Editing(const Editing&) = delete;
    Editing& operator=(const Editing&) = delete;

    Document document;
    ScreenLines screen;
    MemoEditor editor;
};

} // namespace

class MemoEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init() { viewport_.resize(2 * ScreenLines::kMargin + 50, ScreenLines::kMargin + 3 * kLineHeight); }

    void theSelectionEndsAreTakenIntoTheText_data()
    {
        QTest::addColumn<qulonglong>("anchor");
        QTest::addColumn<qulonglong>("caret");
        QTest::addColumn<qulonglong>("keptAnchor");
        QTest::addColumn<qulonglong>("keptCaret");
        // In "ab\r\ncd": the CR at 2, the LF at 3.
        QTest::newRow("inside the text") << 1ULL << 4ULL << 1ULL << 4ULL;
        QTest::newRow("between CR and LF: the break's start") << 3ULL << 0ULL << 2ULL << 0ULL;
        QTest::newRow("past the end: the end") << 7ULL << 1000ULL << 6ULL << 6ULL;
    }
    void theSelectionEndsAreTakenIntoTheText()
    {
        QFETCH(qulonglong, anchor);
        QFETCH(qulonglong, caret);
        QFETCH(qulonglong, keptAnchor);
        QFETCH(qulonglong, keptCaret);
        Editing editing(viewport_, font_);
        editing.editor.load(Text("ab\r\ncd"));
        QSignalSpy moved(&editing.editor, &MemoEditor::caretMoved);
        editing.editor.setSelection(anchor, caret);
        QCOMPARE(qulonglong{editing.editor.anchor()}, keptAnchor);
        QCOMPARE(qulonglong{editing.editor.caret()}, keptCaret);
        QCOMPARE(moved.count(), 1);
    }

    // Up and Down keep a column; any other move lets the caret take its own.
    void aMoveInAColumnKeepsItAndAnyOtherMoveDropsIt()
    {
        Editing editing(viewport_, font_);
        editing.editor.load(Text("aaaaabbbbbccccc"));
        editing.editor.moveCaretInColumn({7}, false, 30);
        QCOMPARE(editing.editor.goalColumn(), 30.0);
        QCOMPARE(editing.editor.caret(), std::size_t{7});
        editing.editor.moveCaret(8, true);
        QCOMPARE(editing.editor.goalColumn(), -1.0);
        QCOMPARE(editing.editor.anchor(), std::size_t{7});
    }

    // The caret, the anchor and the drop caret move with the text; a change
    // puts a caret shown at the end of a soft-broken line at the next one's
    // start.
    void theKeptOffsetsMoveWithEachChangeOfTheText()
    {
        Editing editing(viewport_, font_);
        editing.editor.load(Text("aaaaabbbbbccccc")); // lines at 0, 5, 10
        editing.editor.moveCaret({5, MemoEditor::Affinity::LineEnd}, false);
        QCOMPARE(editing.editor.caretLine(), std::size_t{0});
        editing.document.replace(15, 0, "d");
        QCOMPARE(editing.editor.caretLine(), std::size_t{5});

        editing.editor.setSelection(2, 8);
        editing.editor.setDropCaret(12);
        editing.document.replace(0, 3, "");
        QCOMPARE(editing.editor.anchor(), std::size_t{0});
        QCOMPARE(editing.editor.caret(), std::size_t{5});
        QCOMPARE(editing.editor.dropCaret(), std::size_t{9});
        editing.editor.setDropCaret(kNoOffset);
        editing.document.replace(0, 1, "");
        QCOMPARE(editing.editor.dropCaret(), kNoOffset);
    }

    void anEditPastTheCapacityIsRefusedWhole()
    {
        Editing editing(viewport_, font_, 8);
        editing.editor.load(Text("abc"));
        editing.editor.moveCaret(1, false);
        QSignalSpy refused(&editing.editor, &MemoEditor::editRefused);
        QSignalSpy moved(&editing.editor, &MemoEditor::caretMoved);
        QVERIFY(!editing.editor.edit(1, 1, "123456"));
        QCOMPARE(textOf(editing.document), std::string("abc"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(editing.editor.caret(), std::size_t{1});
        QVERIFY(editing.editor.edit(1, 1, "12345"));
        QCOMPARE(textOf(editing.document), std::string("a12345bc"));
        QCOMPARE(editing.editor.caret(), std::size_t{6});
    }

    // Text moved by a drag is one undo step, and selected where it went.
    void movedTextIsOneStepAndSelected()
    {
        Editing editing(viewport_, font_);
        editing.editor.load(Text("abcdef"));
        editing.editor.moveText(0, 2, 6);
        QCOMPARE(textOf(editing.document), std::string("cdefab"));
        QCOMPARE(editing.editor.selectionStart(), std::size_t{4});
        QCOMPARE(editing.editor.selectionEnd(), std::size_t{6});
        editing.editor.undo();
        QCOMPARE(textOf(editing.document), std::string("abcdef"));
        editing.editor.moveText(4, 6, 1);
        QCOMPARE(textOf(editing.document), std::string("aefbcd"));
        QCOMPARE(editing.editor.selectionStart(), std::size_t{1});
        QCOMPARE(editing.editor.selectionEnd(), std::size_t{3});
    }

    // A one-line layout's text keeps what enters up to its first line break.
    void aOneLineTextKeepsWhatEntersUpToItsFirstLineBreak()
    {
        Editing editing(viewport_, font_, Document::kCapacity, ScreenLines::Layout::OneLine);
        editing.editor.insert(u"ab\ncd");
        QCOMPARE(textOf(editing.document), std::string("ab"));
        QCOMPARE(editing.editor.caret(), std::size_t{2});
    }

private:
    QWidget viewport_;
    TenEach font_;
};

CHARCOUNT_QT_TEST_MAIN(MemoEditorTest)
#include "memo_editor_test.moc"
