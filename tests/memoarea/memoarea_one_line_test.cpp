#include "memo_texts.h"
#include "qt_test_main.h"
#include "shown_widget.h"

#include "memoarea/MemoArea.h"

#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using Offset = MemoArea::Offset;

// The one-line layout: the line scrolled sideways to the caret, measured
// only around the view, whatever its length.
class MemoAreaOneLineTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        area_ = std::make_unique<MemoArea>(nullptr, charcount::memo::Document::kCapacity, MemoArea::Layout::OneLine);
        QVERIFY(showFocused(*area_));
        area_->resize(121, 21);
        QVERIFY(area_->isOneLine());
    }
    void cleanup() { area_.reset(); }

    // The caret stays on screen at every place of a line far wider than the
    // view, and each character on screen is found where it is drawn.
    void theViewScrollsSidewaysToTheCaret_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qlonglong>("caret");
        constexpr qlonglong kSize = 5'000'000;
        QTest::newRow("End") << int(Qt::Key_End) << kSize;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0LL;
        QTest::newRow("Left from the end") << int(Qt::Key_Left) << kSize - 1;
    }
    void theViewScrollsSidewaysToTheCaret()
    {
        QFETCH(int, key);
        QFETCH(qlonglong, caret);
        constexpr Offset kSize = 5'000'000;
        area_->replace(0, 0, QString(static_cast<qsizetype>(kSize), u'w'));
        QCOMPARE(area_->caret(), kSize);
        if (key == Qt::Key_Left)
            QTest::keyClick(area_.get(), Qt::Key_End);
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key));
        QCOMPARE(area_->caret(), static_cast<Offset>(caret));
        const QRect caretBox = area_->caretRect();
        QVERIFY(!caretBox.isNull());
        QVERIFY(area_->rect().contains(caretBox.center()));
        for (const Offset offset : {area_->caret() - std::min<Offset>(area_->caret(), 3), area_->caret()}) {
            if (offset >= kSize)
                continue;
            const QRect box = area_->characterRect(offset);
            QVERIFY(!box.isNull());
            QCOMPARE(area_->offsetAt(box.topLeft() + QPoint(1, box.height() / 2)), offset);
        }
        // Farther than a few views, a character is not placed.
        const Offset far = area_->caret() > kSize / 2 ? 0 : kSize - 1;
        QVERIFY(area_->characterRect(far).isNull());
    }

    // What enters keeps its text up to its first line break, however it
    // comes: the text area's own bytes too.
    void whatEntersKeepsItsFirstLine()
    {
        area_->replace(0, 0, QStringLiteral("ab\r\ncd"));
        QCOMPARE(bytes(*area_), QByteArray("ab"));
        QCOMPARE(area_->caret(), Offset{2});
        MemoArea lines;
        lines.load(asText("one\r\ntwo"));
        lines.selectAll();
        lines.copy();
        area_->setCaret(1);
        area_->paste();
        QCOMPARE(bytes(*area_), QByteArray("aoneb"));
        QCOMPARE(area_->caret(), Offset{4});
        // One step: undone whole.
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    // The keys between lines and the wheel go to the widgets around it.
    void keysBetweenLinesAndTheWheelAreLeftToTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("PgDn") << int(Qt::Key_PageDown);
        QTest::newRow("PgUp") << int(Qt::Key_PageUp);
    }
    void keysBetweenLinesAndTheWheelAreLeftToTheWindow()
    {
        QFETCH(int, key);
        area_->replace(0, 0, QStringLiteral("abc"));
        area_->setCaret(1);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(area_.get(), &press);
        QVERIFY(!press.isAccepted());
        QCOMPARE(bytes(*area_), QByteArray("abc"));
        QCOMPARE(area_->caret(), Offset{1});
        QWheelEvent wheel(QPointF(5, 5), area_->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &wheel);
        QVERIFY(!wheel.isAccepted());
    }

private:
    std::unique_ptr<MemoArea> area_;
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaOneLineTest)
#include "memoarea_one_line_test.moc"
