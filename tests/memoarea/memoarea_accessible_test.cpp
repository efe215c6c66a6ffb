#include "memo_texts.h"
#include "test_main.h"
#include "typing.h"

#include "memoarea/MemoArea.h"
#include "memoarea/MemoAreaAccessible.h"
#include "memoarea/MemoAreaAccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <memory>
#include <vector>

using charcount::Text;

namespace {

// What an update event told, in the terms the reader gets it.
struct Told {
    QAccessible::Event type;
    int position = -1;
    QString removed;
    QString inserted;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool operator==(const Told&) const = default;
};

std::vector<Told>& told()
{
    static std::vector<Told> events;
    return events;
}

void record(QAccessibleEvent* event)
{
    Told t{event->type(), -1, {}, {}, -1, -1};
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        t.position = e->changePosition();
        t.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        t.position = e->changePosition();
        t.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        t.position = e->changePosition();
        t.removed = e->textRemoved();
        t.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextCaretMoved:
        t.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        t.selectionStart = e->selectionStart();
        t.selectionEnd = e->selectionEnd();
        break;
    }
    default:
        return;
    }
    told().push_back(t);
}

Told inserted(int at, const QString& text) { return {QAccessible::TextInserted, at, {}, text, -1, -1}; }
Told removed(int at, const QString& text) { return {QAccessible::TextRemoved, at, text, {}, -1, -1}; }
Told updated(int at, const QString& was, const QString& now) { return {QAccessible::TextUpdated, at, was, now, -1, -1}; }
Told caretAt(int at) { return {QAccessible::TextCaretMoved, at, {}, {}, -1, -1}; }
Told selected(int start, int end) { return {QAccessible::TextSelectionChanged, -1, {}, {}, start, end}; }

QString show(const std::vector<Told>& events)
{
    QString shown;
    for (const Told& t : events)
        shown += QStringLiteral("[%1 %2 '%3' '%4' %5-%6]")
                     .arg(int(t.type), 0, 16)
                     .arg(t.position)
                     .arg(t.removed.left(20), t.inserted.left(20))
                     .arg(t.selectionStart)
                     .arg(t.selectionEnd);
    return shown;
}

// The Russian word for "text", as the form names its text area.
const QString kTextName = QString::fromUtf8("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82");

// A class made from the area, as the form's text area may be.
class DerivedArea : public MemoArea {
    Q_OBJECT
public:
    using MemoArea::MemoArea;
};

} // namespace

#define COMPARE_TOLD(expected)                                                                    \
    do {                                                                                          \
        const std::vector<Told> want = expected;                                                  \
        QVERIFY2(told() == want, qPrintable(show(told()) + QStringLiteral(" != ") + show(want))); \
        told().clear();                                                                           \
    } while (false)

class MemoAreaAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // An update handler stands in for the platform's bridge: what it
        // gets is what a screen reader would be sent.
        QAccessible::installUpdateHandler(record);
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void init()
    {
        area_ = std::make_unique<MemoArea>();
        area_->resize(537, 321);
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
        area_->activateWindow();
        area_->setFocus();
        accessible_ = QAccessible::queryAccessibleInterface(area_.get());
        QVERIFY(accessible_ != nullptr);
        text_ = accessible_->textInterface();
        editable_ = accessible_->editableTextInterface();
        QVERIFY(text_ != nullptr);
        QVERIFY(editable_ != nullptr);
        told().clear();
    }

    void cleanup()
    {
        area_.reset();
        told().clear();
    }

    void isAnEditableTextNamedAsTheFormNamesIt()
    {
        // As the form's generated code names its text area.
        area_->setAccessibleName(kTextName);
        QCOMPARE(accessible_->text(QAccessible::Name), kTextName);
        QCOMPARE(accessible_->role(), QAccessible::EditableText);
        QVERIFY(accessible_->state().editable);
        QVERIFY(accessible_->state().multiLine);
        QVERIFY(accessible_->state().focusable);
        QCOMPARE(accessible_->childCount(), 0);
    }

    void aClassMadeFromTheAreaIsTheSameText()
    {
        DerivedArea derived;
        derived.load(asText("ab\r\nc"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&derived);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->textInterface() != nullptr);
        QCOMPARE(accessible->textInterface()->text(0, -1), QStringLiteral("ab\nc"));
    }

    void textAndOffsetsCountEachLineBreakAsOneNewline()
    {
        // "ab", CR LF, Cyrillic "vg" (E2 E3), CR LF, CR LF, "e".
        area_->load(asText(QByteArray::fromHex("61620d0ae2e30d0a0d0a65")));
        const QString shown = QStringLiteral("ab\n") + QString::fromUtf8("\xD0\xB2\xD0\xB3") + QStringLiteral("\n\ne");
        QCOMPARE(text_->characterCount(), int(shown.size()));
        QCOMPARE(text_->text(0, -1), shown);
        QCOMPARE(text_->text(0, text_->characterCount()), shown);
        QCOMPARE(text_->text(3, 5), shown.mid(3, 2));
        QCOMPARE(text_->text(2, 3), QStringLiteral("\n"));
        QCOMPARE(text_->text(5, 7), QStringLiteral("\n\n"));
        QCOMPARE(text_->text(4, 2), QString());
    }

    void caretBothWays_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("at the line break") << 2 << 2;
        QTest::newRow("after the line break") << 3 << 4;
        QTest::newRow("on the third line") << 7 << 9;
        QTest::newRow("end") << 8 << 10;
    }

    void caretBothWays()
    {
        QFETCH(int, shown);
        QFETCH(int, stored);
        area_->load(asText("ab\r\ncd\r\nef"));
        text_->setCursorPosition(shown);
        QCOMPARE(area_->caret(), std::size_t(stored));
        QCOMPARE(text_->cursorPosition(), shown);
        area_->setCaret(0);
        area_->setCaret(std::size_t(stored));
        QCOMPARE(text_->cursorPosition(), shown);
    }

    void selectionBothWays()
    {
        area_->load(asText("ab\r\ncd\r\nef"));
        QCOMPARE(text_->selectionCount(), 0);
        text_->setSelection(0, 1, 4);
        QCOMPARE(area_->anchor(), std::size_t{1});
        QCOMPARE(area_->caret(), std::size_t{5});
        QCOMPARE(area_->selectedText(), QStringLiteral("b\nc"));
        QCOMPARE(text_->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text_->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 4);

        // Backwards, from the area's side.
        area_->setSelection(9, 4);
        text_->selection(0, &start, &end);
        QCOMPARE(start, 3);
        QCOMPARE(end, 7);
        QCOMPARE(text_->cursorPosition(), 3);

        // One selection only: adding one replaces it.
        text_->addSelection(6, 8);
        QCOMPARE(text_->selectionCount(), 1);
        text_->selection(0, &start, &end);
        QCOMPARE(start, 6);
        QCOMPARE(end, 8);

        text_->removeSelection(0);
        QCOMPARE(text_->selectionCount(), 0);
        QCOMPARE(text_->cursorPosition(), 8);
        QVERIFY(!area_->hasSelection());
    }

    void characterExtentsAndTheOffsetAtAPointAgreeOnEveryLineAfterScrolling()
    {
        area_->load(asText(numberedLines(200)));
        const QPoint origin = area_->mapToGlobal(QPoint(0, 0));
        const auto checkLine = [&](std::size_t line) {
            const std::size_t start = area_->document().lineStart(line);
            const int shownStart = int(area_->shownOffset(start));
            const QByteArray expected = "line " + QByteArray::number(qulonglong(line));
            QCOMPARE(text_->text(shownStart, shownStart + int(expected.size())), QString::fromLatin1(expected));
            QRect previous;
            for (int i = 0; i < expected.size(); ++i) {
                const int offset = shownStart + i;
                const QRect rect = text_->characterRect(offset);
                QVERIFY2(!rect.isNull(), qPrintable(QStringLiteral("line %1 char %2").arg(line).arg(i)));
                QCOMPARE(rect, area_->characterRect(start + std::size_t(i)).translated(origin));
                if (!previous.isNull()) {
                    QCOMPARE(rect.top(), previous.top());
                    QCOMPARE(rect.left(), previous.right() + 1);
                }
                previous = rect;
                for (const QPoint point : {rect.center(), rect.topLeft(), rect.bottomRight()})
                    QCOMPARE(text_->offsetAtPoint(point), offset);
            }
            // Where the caret stands before each character, as the area
            // draws it; the line is on screen, so the view stays.
            const std::size_t top = area_->topOffset();
            for (int i = 0; i < expected.size(); ++i) {
                area_->setCaret(start + std::size_t(i));
                QCOMPARE(text_->characterRect(shownStart + i).topLeft(), area_->caretRect().topLeft() + origin);
            }
            QCOMPARE(area_->topOffset(), top);
        };

        // A later paragraph on the first screen.
        checkLine(6);
        // One the view scrolled to with the caret.
        area_->setCaret(area_->document().lineStart(150));
        QVERIFY(area_->topOffset() > 0);
        checkLine(150);
        // Lines the wheel brought in, the caret's line now off screen.
        const QPoint at = area_->viewport()->rect().center();
        QWheelEvent up(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * 10), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &up);
        QVERIFY(area_->caretRect().isNull());
        const std::size_t topLine = area_->document().lineOf(area_->topOffset());
        checkLine(topLine);
        checkLine(topLine + 3);

        // A line off screen has no extents; above the area there is no character.
        QVERIFY(text_->characterRect(int(area_->shownOffset(area_->document().lineStart(199)))).isNull());
        QCOMPARE(text_->offsetAtPoint(origin + QPoint(10, -5)), -1);
    }

    // A magnifier or reader asking for a character just above or below the
    // view got (0, 0, 0, 0), as if it had no place.
    void charactersOffTheScreenHaveTheirPlaceWithinAFewScreensOfIt()
    {
        area_->load(asText(numberedLines(1000)));
        const charcount::memo::Document& document = area_->document();
        area_->setCaret(document.lineStart(500));
        const std::size_t top = document.lineOf(area_->topOffset());
        const auto rectOfLine = [&](std::size_t line) {
            return text_->characterRect(int(area_->shownOffset(document.lineStart(line))));
        };
        const QRect first = rectOfLine(top);
        QVERIFY(!first.isNull());
        const int height = first.height();
        const QRect frame(area_->mapToGlobal(QPoint(0, 0)), area_->size());
        const int screen = area_->viewport()->height() / height;
        // Within two screens above and below: where the line would be drawn.
        for (const int rows : {-2 * screen, -screen, -2, -1, 1, screen, 2 * screen, 3 * screen}) {
            const QRect rect = rectOfLine(top + std::size_t(rows));
            QCOMPARE(rect, first.translated(0, rows * height));
            if (rows < 0)
                QVERIFY(rect.top() < frame.top());
            if (rows > screen)
                QVERIFY(rect.top() > frame.bottom());
        }
        // Far from the view: no place.
        QVERIFY(rectOfLine(top - std::size_t(5 * screen)).isNull());
        QVERIFY(rectOfLine(top + std::size_t(6 * screen)).isNull());
        QVERIFY(rectOfLine(0).isNull());
        QVERIFY(rectOfLine(999).isNull());
    }

    void theLaterLinesAreLowerOnScreen()
    {
        area_->load(asText(numberedLines(10)));
        int previousTop = -1;
        for (std::size_t line = 0; line < 10; ++line) {
            const QRect rect = text_->characterRect(int(area_->shownOffset(area_->document().lineStart(line))));
            QVERIFY(rect.top() > previousTop);
            previousTop = rect.top();
        }
    }

    void textAroundAnOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("where"); // -1 before, 0 at, 1 after
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");

        // "Hello, world. Again\nsecond line\n"
        const int word = QAccessible::WordBoundary;
        const int paragraph = QAccessible::ParagraphBoundary;
        const int line = QAccessible::LineBoundary;
        const int character = QAccessible::CharBoundary;
        const int sentence = QAccessible::SentenceBoundary;
        QTest::newRow("character at") << 1 << character << 0 << QStringLiteral("e") << 1;
        QTest::newRow("character before") << 1 << character << -1 << QStringLiteral("H") << 0;
        QTest::newRow("character after") << 1 << character << 1 << QStringLiteral("l") << 2;
        QTest::newRow("the line break is one character") << 19 << character << 0 << QStringLiteral("\n") << 19;
        QTest::newRow("word at its start") << 7 << word << 0 << QStringLiteral("world") << 7;
        QTest::newRow("word at its middle") << 9 << word << 0 << QStringLiteral("world") << 7;
        QTest::newRow("between words") << 5 << word << 0 << QStringLiteral(", ") << 5;
        QTest::newRow("word before") << 9 << word << -1 << QStringLiteral(", ") << 5;
        QTest::newRow("word after") << 9 << word << 1 << QStringLiteral(". ") << 12;
        QTest::newRow("word after a line break") << 16 << word << 1 << QStringLiteral("\n") << 19;
        QTest::newRow("the last word at the end") << 32 << word << 0 << QStringLiteral("\n") << 31;
        QTest::newRow("sentence at") << 15 << sentence << 0 << QStringLiteral("Again\n") << 14;
        QTest::newRow("sentence before") << 15 << sentence << -1 << QStringLiteral("Hello, world. ") << 0;
        QTest::newRow("line at, with its line break") << 3 << line << 0 << QStringLiteral("Hello, world. Again\n") << 0;
        QTest::newRow("line after") << 3 << line << 1 << QStringLiteral("second line\n") << 20;
        QTest::newRow("line before") << 25 << line << -1 << QStringLiteral("Hello, world. Again\n") << 0;
        QTest::newRow("no line before the first") << 3 << line << -1 << QString() << -1;
        QTest::newRow("the empty last line") << 32 << line << 0 << QString() << 32;
        QTest::newRow("line before the empty last one") << 32 << line << -1 << QStringLiteral("second line\n") << 20;
        QTest::newRow("paragraph at") << 25 << paragraph << 0 << QStringLiteral("second line\n") << 20;
        QTest::newRow("no paragraph after the last") << 32 << paragraph << 1 << QString() << -1;
        QTest::newRow("past the end") << 33 << word << 0 << QString() << -1;
    }

    void textAroundAnOffset()
    {
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(int, where);
        QFETCH(QString, expected);
        QFETCH(int, start);
        area_->load(asText("Hello, world. Again\r\nsecond line\r\n"));
        QCOMPARE(text_->characterCount(), 32);
        const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
        int from = -2;
        int to = -2;
        const QString found = where < 0 ? text_->textBeforeOffset(offset, type, &from, &to)
            : where > 0                 ? text_->textAfterOffset(offset, type, &from, &to)
                                        : text_->textAtOffset(offset, type, &from, &to);
        QCOMPARE(found, expected);
        QCOMPARE(from, start);
        QCOMPARE(to, start < 0 ? -1 : start + int(expected.size()));
    }

    void aLineIsALineAsShownWhenALongLineWraps()
    {
        QByteArray words;
        for (int i = 0; i < 60; ++i)
            words += "word" + QByteArray::number(i) + ' ';
        area_->load(asText(words + "\r\nnext"));
        const int paragraphEnd = int(words.size()) + 1;
        int offset = 0;
        int lines = 0;
        while (offset < paragraphEnd) {
            int start = -1;
            int end = -1;
            const QString line = text_->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, offset);
            QVERIFY(end > start);
            // Every character of a line is on the same row, and the next
            // line starts on a lower one.
            const int top = text_->characterRect(start).top();
            QCOMPARE(text_->characterRect(end - 1).top(), top);
            if (end < text_->characterCount())
                QVERIFY(text_->characterRect(end).top() > top);
            QCOMPARE(line, text_->text(start, end));
            offset = end;
            ++lines;
        }
        QCOMPARE(offset, paragraphEnd);
        QVERIFY(lines > 1);
        int start = -1;
        int end = -1;
        QCOMPARE(text_->textAtOffset(5, QAccessible::ParagraphBoundary, &start, &end),
                 QString::fromLatin1(words) + u'\n');
    }

    // A reader's insert once stored a zero character, which no load can
    // hold and at which the reader's own view of the text then ended.
    void aReadersInsertEndsAtItsFirstZeroCharacter()
    {
        area_->load(asText("ab"));
        editable_->insertText(1, QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y"));
        QCOMPARE(bytes(*area_), QByteArray("axb"));
        accessible_->setText(QAccessible::Value, QStringLiteral("p") + QChar(u'\0') + QStringLiteral("q"));
        QCOMPARE(bytes(*area_), QByteArray("p"));
    }

    void editsGoThroughTheCodePageRule()
    {
        area_->load(asText("ab\r\ncd"));
        // A CJK character has no Windows-1251 code; the euro sign has one.
        editable_->insertText(1, QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\x80"));
        QCOMPARE(bytes(*area_), QByteArray("a\x88?b\r\ncd"));
        editable_->replaceText(5, 7, QString::fromUtf8("\xE4\xB8\x80\n"));
        QCOMPARE(bytes(*area_), QByteArray("a\x88?b\r\n?\r\n"));
        editable_->deleteText(3, 5);
        QCOMPARE(bytes(*area_), QByteArray("a\x88??\r\n"));
        accessible_->setText(QAccessible::Value, QString::fromUtf8("x\xE4\xB8\x80y\nz"));
        QCOMPARE(bytes(*area_), QByteArray("x?y\r\nz"));
        // Each edit is a step of its own.
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("a\x88??\r\n"));
    }

    void anEmptyEditLeavesTheCaret()
    {
        area_->load(asText("abc"));
        area_->setCaret(1);
        editable_->deleteText(2, 2);
        editable_->insertText(3, {});
        QCOMPARE(area_->caret(), std::size_t{1});
        QCOMPARE(bytes(*area_), QByteArray("abc"));
    }

    void typingAndTheCaretAreTold()
    {
        typeText(area_.get(), QStringLiteral("ab"));
        COMPARE_TOLD((std::vector{inserted(0, QStringLiteral("a")), caretAt(1), inserted(1, QStringLiteral("b")),
                                  caretAt(2)}));
        QTest::keyClick(area_.get(), Qt::Key_Return);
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
        area_->setCaret(5);
        COMPARE_TOLD((std::vector{caretAt(4)}));
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier);
        COMPARE_TOLD((std::vector{caretAt(3), selected(3, 4)}));
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier);
        COMPARE_TOLD((std::vector{caretAt(2), selected(2, 4)}));
        // Typing over it replaces it; the selection is gone.
        typeText(area_.get(), QStringLiteral("x"));
        COMPARE_TOLD((std::vector{updated(2, QStringLiteral("\nc"), QStringLiteral("x")), caretAt(3), selected(3, 3)}));
        text_->setSelection(0, 0, 1);
        COMPARE_TOLD((std::vector{caretAt(1), selected(0, 1)}));
    }

    void aLargeChangeIsToldWithAShortText()
    {
        constexpr int limit = MemoAreaAccessibleEvents::TextLimit;
        QByteArray large;
        for (int i = 0; large.size() < 5000; ++i)
            large += "word " + QByteArray::number(i) + "\r\n";
        const QString shown = QString::fromLatin1(large).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        area_->load(asText("ab"));
        area_->setCaret(1);
        told().clear();

        editable_->insertText(1, shown);
        QCOMPARE(told().size(), std::size_t{2});
        QCOMPARE(told()[0], inserted(1, shown.left(limit)));
        QCOMPARE(told()[1], caretAt(1 + int(shown.size())));
        told().clear();

        area_->selectAll();
        told().clear();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(told().size(), std::size_t{3});
        QCOMPARE(told()[0], removed(0, (u'a' + shown).left(limit)));
        told().clear();

        // A load replaces the whole text.
        area_->load(asText(large + large));
        QVERIFY(!told().empty());
        QCOMPARE(told()[0], inserted(0, shown.left(limit)));
        told().clear();
        area_->load(asText("new"));
        QVERIFY(!told().empty());
        QCOMPARE(told()[0], updated(0, shown.left(limit), QStringLiteral("new")));
    }

private:
    std::unique_ptr<MemoArea> area_;
    QAccessibleInterface* accessible_ = nullptr;
    QAccessibleTextInterface* text_ = nullptr;
    QAccessibleEditableTextInterface* editable_ = nullptr;
};

CHARCOUNT_UI_TEST_MAIN(MemoAreaAccessibleTest)
#include "memoarea_accessible_test.moc"
