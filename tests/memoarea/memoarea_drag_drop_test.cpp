// Drag and drop in the text area: what a drop takes and how it answers, and
// dragging the selection, which moves it or, with Ctrl, copies it.
#include "address_space.h"
#include "drop.h"
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"
#include "memoarea/offered_text.h"

#include "core/text.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

#include <cstddef>
#include <memory>

using charcount::memoarea::MemoArea;
using charcount::memoarea::OfferedText;

class MemoAreaDragDropTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void aDropThatDoesNotEnterWholeIsTakenAsACopy_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<Qt::DropAction>("answer");
        QTest::newRow("whole, line breaks and all") << QStringLiteral("a\nb\u0430") << Qt::MoveAction;
        QTest::newRow("a character without a code") << QStringLiteral("a\u03B1") << Qt::CopyAction;
        QTest::newRow("a zero character")
            << (QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")) << Qt::CopyAction;
    }
    // A move from elsewhere must not lose there what did not arrive here.
    void aDropThatDoesNotEnterWholeIsTakenAsACopy()
    {
        QFETCH(QString, dropped);
        QFETCH(Qt::DropAction, answer);
        QMimeData mime;
        mime.setText(dropped);
        // Shift asks for a move where both are offered.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        const DropAnswer drop = dropFromElsewhere(area_->viewport(), QPoint(5, 5), mime, offered, Qt::ShiftModifier);
        QCOMPARE(drop.proposed, Qt::MoveAction);
        QVERIFY(drop.accepted);
        QCOMPARE(drop.action, answer);
    }

    void aDropFromATextAreaOfThisProgramEntersAsItsBytes_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Qt::DropAction>("answer");
        // A zero character would end text dropped from another program.
        QTest::newRow("whole, a zero byte and all") << false << QByteArray("a\0\x98\r\nb", 6) << Qt::MoveAction;
        QTest::newRow("its first line in a one-line area") << true << QByteArray("a\0\r\nb", 5) << Qt::CopyAction;
    }
    void aDropFromATextAreaOfThisProgramEntersAsItsBytes()
    {
        QFETCH(bool, oneLine);
        QFETCH(QByteArray, text);
        QFETCH(Qt::DropAction, answer);
        MemoArea source;
        source.load(asText(text));
        MemoArea target(nullptr, charcount::memo::Document::kCapacity,
                        oneLine ? MemoArea::Layout::OneLine : MemoArea::Layout::Wrapped);
        QVERIFY(showFocused(target));
        OfferedText offered(source.document().snapshot(0, source.document().size()));
        const Qt::DropActions offers = Qt::CopyAction | Qt::MoveAction;
        const DropAnswer drop = dropFromElsewhere(target.viewport(), QPoint(5, 5), offered, offers, Qt::ShiftModifier);
        QVERIFY(drop.accepted);
        QCOMPARE(drop.action, answer);
        QCOMPARE(bytes(target), oneLine ? text.left(text.indexOf('\r')) : text);
    }

    void droppedTextFromAnotherProgramIsInsertedWithTheCodePageRule()
    {
        area_->load(asText("ab"));
        QMimeData mime;
        mime.setText(QStringLiteral("\u03B1\u0430\n"));
        const QPoint at = area_->characterRect(1).topLeft() - area_->viewport()->pos() + QPoint(1, 2);
        QVERIFY(dropFromElsewhere(area_->viewport(), at, mime).entered);
        QCOMPARE(bytes(*area_), QByteArray("a?\xE0\r\nb"));
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    void draggingTheSelectionMovesItAndCopiesItWithCtrl_data()
    {
        QTest::addColumn<Qt::KeyboardModifier>("modifier");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("move") << Qt::NoModifier << QByteArray("one threetwo ");
        QTest::newRow("copy with Ctrl") << Qt::ControlModifier << QByteArray("one two threetwo ");
    }
    void draggingTheSelectionMovesItAndCopiesItWithCtrl()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a drag and drop of a window system (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        QFETCH(Qt::KeyboardModifier, modifier);
        QFETCH(QByteArray, text);
        area_->load(asText("one two three"));
        area_->setSelection(4, 8);
        QWidget* viewport = area_->viewport();
        const QPoint o = -viewport->pos();
        const QPoint from = area_->characterRect(5).center() + o;
        const QPoint to = viewport->mapTo(area_->window(), area_->characterRect(13).center() + o);
        QWindow* window = area_->window()->windowHandle();
        // The drag runs its own event loop from the move that starts it.
        const Qt::KeyboardModifiers keys = modifier;
        QTimer::singleShot(50, this, [&] {
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, keys, to + QPoint(1, 0));
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, keys, to);
            QTest::mouseRelease(window, Qt::LeftButton, keys, to);
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), viewport->mapToGlobal(from + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(bytes(*area_), text);
        // Undone in one step.
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("one two three"));
    }

#ifndef Q_OS_WIN
    // A drag offers the selection's bytes, and a move inside the area puts
    // the same bytes back: with no room left for a copy of the selection,
    // a large one is dragged and, where a window system drops it, moved.
    void aDragOfALargeSelectionNeedsNoCopyOfIt()
    {
        constexpr std::size_t kSelected = 64 * 1024 * 1024;
        charcount::Text text = asText("a");
        text.append(kSelected, 'x');
        area_->load(std::move(text));
        // The caret at the start keeps the view there.
        area_->setSelection(1 + kSelected, 1);
        QWidget* viewport = area_->viewport();
        const QPoint o = -viewport->pos();
        const QPoint from = area_->characterRect(2).center() + o;
        const QRect first = area_->characterRect(0);
        const QPoint to = viewport->mapTo(area_->window(), first.center() - QPoint(first.width() / 4, 0) + o);
        QWindow* window = area_->window()->windowHandle();
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        if (!kAddressSanitizer) {
            rlimit tight = saved;
            tight.rlim_cur = static_cast<rlim_t>(currentAddressSpace() + kSelected / 2);
            QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        }
        // Where a window system drags, the drag runs its own event loop from
        // the move that starts it; elsewhere it ends as it starts.
        const bool dropped = QGuiApplication::platformName() == u"xcb";
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&] {
            if (area_->findChild<QDrag*>() == nullptr)
                return;
            hand.stop();
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to + QPoint(1, 0));
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to);
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        });
        if (dropped)
            hand.start(10);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), viewport->mapToGlobal(from + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        // The drag has run; it is deleted later.
        QVERIFY(area_->findChild<QDrag*>() != nullptr);
        if (dropped)
            QTRY_COMPARE(area_->document().at(0), 'x');
        QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        const charcount::memo::Document& document = area_->document();
        QCOMPARE(document.size(), kSelected + 1);
        if (dropped) {
            QCOMPARE(document.at(document.size() - 1), 'a');
            QCOMPARE(area_->selectionStart(), std::size_t{0});
            QCOMPARE(area_->selectionEnd(), kSelected);
        } else {
            QCOMPARE(document.at(0), 'a');
        }
    }
#endif

    void aDropWithoutTextIsRefused()
    {
        area_->load(asText("ab"));
        std::unique_ptr<QMimeData> mime(withoutText());
        QVERIFY(!dropFromElsewhere(area_->viewport(), QPoint(5, 5), *mime).entered);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaDragDropTest)
#include "memoarea_drag_drop_test.moc"
