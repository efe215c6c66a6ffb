// What a screen reader is told of the text area's changes: insertions,
// removals, the caret and the selection, a large change with a short text.
#include "accessible_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"
#include "typing.h"

#include "memoarea/MemoArea.h"
#include "memoarea/MemoAreaAccessibleEvents.h"

#include <QAccessible>
#include <QByteArray>
#include <QString>
#include <QTest>

#include <cstddef>
#include <vector>

using charcount::memoarea::MemoAreaAccessibleEvents;

namespace {

// The events a test expects, one kind a line.
// clang-format off
Told inserted(int at, const QString& text) { return {QAccessible::TextInserted, at, {}, text, -1, -1}; }
// The five builders fill just the fields that record() sets for their kind of event and leave the
// rest at -1 or empty. Told is compared field by field, so a builder and its case in record() have
// to change together.
Told removed(int at, const QString& text) { return {QAccessible::TextRemoved, at, text, {}, -1, -1}; }
Told updated(int at, const QString& was, const QString& now) { return {QAccessible::TextUpdated, at, was, now, -1, -1}; }
Told caretAt(int at) { return {QAccessible::TextCaretMoved, at, {}, {}, -1, -1}; }
Told selected(int start, int end) { return {QAccessible::TextSelectionChanged, -1, {}, {}, start, end}; }
// clang-format on

QString show(const std::vector<Told>& events)
{
    QString shown;
    // Texts are cut to 20 characters so that a failed comparison of a large change still prints a
    // readable line.
    for (const Told& t : events)
        shown += QStringLiteral("[%1 %2 '%3' '%4' %5-%6]")
                     .arg(int(t.type), 0, 16)
                     .arg(t.position)
                     .arg(t.removed.left(20), t.inserted.left(20))
                     .arg(t.selectionStart)
                     .arg(t.selectionEnd);
    return shown;
}

} // namespace

// A macro and not a function, because QVERIFY2 returns from the function it stands in: a mismatch
// has to end the test itself. The list is cleared after a match, so the next comparison sees just
// the events told since this one. A braced list needs its own parentheses, or its commas would
// split the macro's argument.
#define COMPARE_TOLD(expected)                                                                    \
    do {                                                                                          \
        const std::vector<Told> want = expected;                                                  \
        QVERIFY2(told() == want, qPrintable(show(told()) + QStringLiteral(" != ") + show(want))); \
        told().clear();                                                                           \
    } while (false)

class MemoAreaAccessibleEventsTest : public AccessibleAreaFixture {
    Q_OBJECT
private slots:
    void typingAndTheCaretAreTold()
    {
        typeText(area_.get(), QStringLiteral("ab"));
        // Each typed character is told as an insertion at the old caret, then as the caret's new
        // place: "a" at 0 moves it to 1, "b" at 1 moves it to 2.
        COMPARE_TOLD(
            (std::vector{inserted(0, QStringLiteral("a")), caretAt(1), inserted(1, QStringLiteral("b")), caretAt(2)}));
        QTest::keyClick(area_.get(), Qt::Key_Return);
        // A line break is told as one "\n", so the caret goes from 2 to 3.
        COMPARE_TOLD((std::vector{inserted(2, QStringLiteral("\n")), caretAt(3)}));
        QTest::keyClick(area_.get(), Qt::Key_Backspace);
        COMPARE_TOLD((std::vector{removed(2, QStringLiteral("\n")), caretAt(2)}));
        QTest::keyClick(area_.get(), Qt::Key_Left);
        COMPARE_TOLD((std::vector{caretAt(1)}));
        // Delete takes the character after the caret: the caret stays.
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        COMPARE_TOLD((std::vector{removed(1, QStringLiteral("b"))}));
        // Its undo brings it back after the caret, which stays.
        area_->undo();
        COMPARE_TOLD((std::vector{inserted(1, QStringLiteral("b"))}));
    }

    void theSelectionIsTold()
    {
        area_->load(asText("ab\r\ncd"));
        told().clear();
        // The area's own calls take stored offsets and the events carry shown ones, in which CR LF
        // counts once: stored 5, before "d", is told as 4.
        area_->setCaret(5);
        COMPARE_TOLD((std::vector{caretAt(4)}));
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier);
        COMPARE_TOLD((std::vector{caretAt(3), selected(3, 4)}));
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier);
        // This step crosses the whole CR LF, from stored 4 to stored 2, and is told as one
        // character, 3 to 2.
        COMPARE_TOLD((std::vector{caretAt(2), selected(2, 4)}));
        // Typing over it replaces it; the selection is gone.
        typeText(area_.get(), QStringLiteral("x"));
        // The replacement is one update, not a removal and an insertion. The selection's end is
        // told as an empty one at the caret, 3 to 3.
        COMPARE_TOLD((std::vector{updated(2, QStringLiteral("\nc"), QStringLiteral("x")), caretAt(3), selected(3, 3)}));
        text_->setSelection(0, 0, 1);
        COMPARE_TOLD((std::vector{caretAt(1), selected(0, 1)}));
    }

    // A reader takes a caret event from a control that is not yet its focus
    // as the focus, and then says nothing of the focus: an area made before
    // the reader came, whose empty text is selected as it gains the focus
    // (as the input field's is), tells nothing.
    void aCaretThatStaysIsNotTold()
    {
        QVERIFY(charcount::test_support::setScreenReaderListening(false));
        MemoArea area;
        QVERIFY(QAccessible::queryAccessibleInterface(&area) != nullptr);
        QVERIFY(charcount::test_support::setScreenReaderListening(true));
        area.selectAll();
        COMPARE_TOLD((std::vector<Told>{}));
        typeText(&area, QStringLiteral("ab"));
        told().clear();
        area.selectAll();
        COMPARE_TOLD((std::vector{selected(0, 2)}));
    }

    void aLargeChangeIsToldWithAShortText()
    {
        constexpr int limit = MemoAreaAccessibleEvents::TextLimit;
        QByteArray large;
        for (int i = 0; large.size() < 5000; ++i)
            large += "word " + QByteArray::number(i) + "\r\n";
        // The inserted text as events count it, with one character for each line break; the
        // caret's expected place is worked out from its length.
        const QString shown = QString::fromLatin1(large).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        area_->load(asText("ab"));
        area_->setCaret(1);
        told().clear();

        editable_->insertText(1, shown);
        QCOMPARE(told().size(), std::size_t{2});
        // The text is cut to the limit, but the caret's place still counts all that was inserted.
        // The reader can't take the length of the change from the event's text.
        QCOMPARE(told()[0], inserted(1, shown.left(limit)));
        QCOMPARE(told()[1], caretAt(1 + int(shown.size())));
        told().clear();

        area_->selectAll();
        told().clear();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(told().size(), std::size_t{3});
        // The area held "a", the large text and "b", so the cut removal starts with the "a" and
        // has room for one character less of the large text. The two events after it are counted
        // but not compared.
        QCOMPARE(told()[0], removed(0, (u'a' + shown).left(limit)));
        told().clear();

        // A load replaces the whole text.
        area_->load(asText(large + large));
        QVERIFY(!told().empty());
        // The area was empty after the deletion, so there was nothing to remove and the load is
        // told as a plain insertion.
        QCOMPARE(told()[0], inserted(0, shown.left(limit)));
        told().clear();
        area_->load(asText("new"));
        QVERIFY(!told().empty());
        // Here there was text to replace, so the load is one update: the old text is cut to the
        // limit, and the new one is short enough to come whole.
        QCOMPARE(told()[0], updated(0, shown.left(limit), QStringLiteral("new")));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaAccessibleEventsTest)
#include "memoarea_accessible_events_test.moc"
