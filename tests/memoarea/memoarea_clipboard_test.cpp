// The text area's clipboard and X11 primary selection: what it offers other
// programs, what a paste enters, and the bytes passed by reference inside
// the program.
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"
#include "memoarea/offered_text.h"

#include "core/text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

using charcount::Text;

// What a clipboard that holds nothing to paste offers: data without any
// format, data without text, an empty text, or nothing at all.
enum class Offered { NoFormats, NoText, EmptyText, Cleared };

class MemoAreaClipboardTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void aPasteIsOneStepWithItsReplacementsAndLineSeparatorsBreaks()
    {
        QTest::keyClicks(area_.get(), QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u2028\u03B2\u00A0z\nq\r\nr\rs"));
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("ab\xE0\r\n?\xA0z\r\nq\r\nr\r\ns"));
        // What is shown is what is counted.
        QCOMPARE(area_->shownText(0, area_->document().size()), QStringLiteral("ab\u0430\n?\u00A0z\nq\nr\ns"));
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
        // The same through the area's own commands, as a menu calls them.
        area_->paste();
        QCOMPARE(bytes(*area_), QByteArray("ab\xE0\r\n?\xA0z\r\nq\r\nr\r\ns"));
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    // One row a case, as tables are laid out here.
    // clang-format off
    void clipboardKeys_data()
    {
        QTest::addColumn<int>("copyKey");
        QTest::addColumn<int>("copyModifiers");
        QTest::addColumn<int>("pasteKey");
        QTest::addColumn<int>("pasteModifiers");
        // Tells whether the copying key also removes the selection, which decides both texts
        // expected below.
        QTest::addColumn<bool>("cuts");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Ctrl+C, Ctrl+V") << int(Qt::Key_C) << ctrl << int(Qt::Key_V) << ctrl << false;
        QTest::newRow("Ctrl+Insert, Shift+Insert") << int(Qt::Key_Insert) << ctrl << int(Qt::Key_Insert) << shift << false;
        QTest::newRow("Ctrl+X, Ctrl+V") << int(Qt::Key_X) << ctrl << int(Qt::Key_V) << ctrl << true;
        QTest::newRow("Shift+Delete, Shift+Insert") << int(Qt::Key_Delete) << shift << int(Qt::Key_Insert) << shift << true;
    }
    // clang-format on
    void clipboardKeys()
    {
        QFETCH(int, copyKey);
        QFETCH(int, copyModifiers);
        QFETCH(int, pasteKey);
        QFETCH(int, pasteModifiers);
        QFETCH(bool, cuts);
        // The literal is split after \xE0 because a hex escape takes in the hex digits that follow
        // it, and b is one. The break is at offsets 2 and 3 and c at 4, so a selection from 0 to 5
        // leaves out just the d.
        area_->load(asText("\xE0"
                           "b\r\ncd"));
        area_->setSelection(0, 5);
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(copyKey), Qt::KeyboardModifiers(copyModifiers));
        // Other programs get the characters with "\n" for each line break.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u0430b\nc"));
        QCOMPARE(bytes(*area_), cuts ? QByteArray("d")
                                     : QByteArray("\xE0"
                                                  "b\r\ncd"));
        // Drops the selection, which after a plain copy is still there and would be replaced by
        // the paste.
        area_->setCaret(area_->document().size());
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(pasteKey), Qt::KeyboardModifiers(pasteModifiers));
        QCOMPARE(bytes(*area_), cuts ? QByteArray("d\xE0"
                                                  "b\r\nc")
                                     : QByteArray("\xE0"
                                                  "b\r\ncd\xE0"
                                                  "b\r\nc"));
    }

    void aPasteOfNothingChangesNothing_data()
    {
        QTest::addColumn<Offered>("offered");
        QTest::newRow("no formats") << Offered::NoFormats;
        QTest::newRow("no text") << Offered::NoText;
        QTest::newRow("empty text") << Offered::EmptyText;
        QTest::newRow("cleared clipboard") << Offered::Cleared;
    }
    void aPasteOfNothingChangesNothing()
    {
        QFETCH(Offered, offered);
        area_->load(asText("kept"));
        area_->setSelection(1, 3);
        QClipboard* clipboard = QApplication::clipboard();
        switch (offered) {
        case Offered::NoFormats:
            clipboard->setMimeData(new QMimeData);
            break;
        case Offered::NoText:
            clipboard->setMimeData(withoutText());
            break;
        case Offered::EmptyText:
            clipboard->setText(QString());
            break;
        case Offered::Cleared:
            clipboard->clear();
            break;
        }
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_Insert, Qt::ShiftModifier);
        area_->paste();
        QCOMPARE(bytes(*area_), QByteArray("kept"));
        QCOMPARE(area_->selectionStart(), std::size_t{1});
        QCOMPARE(area_->selectionEnd(), std::size_t{3});
        QVERIFY(!area_->document().canRedo());
    }

    // Ctrl+C and Ctrl+V of a large text once copied it, decoded it and
    // encoded it again.
    void copyAndPasteInsideTheProgramTakeTheBytesThemselves()
    {
        Text loaded(200'000, 'a');
        loaded.replace(100, 4, "\xE0\r\nb");
        const char* storage = loaded.data();
        area_->load(std::move(loaded));
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_C, Qt::ControlModifier);
        const auto* offered =
            qobject_cast<const charcount::memoarea::OfferedText*>(QApplication::clipboard()->mimeData());
        QVERIFY(offered != nullptr);
        std::vector<const char*> spans;
        offered->snapshot().forEachSpan([&](std::string_view span) { spans.push_back(span.data()); });
        QCOMPARE(spans, std::vector<const char*>{storage});

        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area_->document().size(), std::size_t{400'000});
        QCOMPARE(area_->document().spanAt(200'000).data(), storage);
        QCOMPARE(area_->caret(), std::size_t{400'000});
        QCOMPARE(bytes(*area_).mid(200'100, 4), QByteArray("\xE0\r\nb"));
    }

    // What another program gets: UTF-8 written from the bytes when it asks
    // for bytes, the text when it asks for text; the line breaks as "\n".
    void copiedTextIsOfferedAsUtf8AndAsText()
    {
        area_->load(asText("x\xE0\r\n\x88\xB9"));
        area_->selectAll();
        area_->copy();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime != nullptr);
        QCOMPARE(mime->formats(), QStringList{QStringLiteral("text/plain")});
        // Six bytes become ten: x takes one, \xE0 two, the line break one, and the euro sign
        // (\x88) and the numero sign (\xB9) three each.
        QCOMPARE(mime->data(QStringLiteral("text/plain")), QByteArray("x\xD0\xB0\n\xE2\x82\xAC\xE2\x84\x96"));
        QCOMPARE(mime->text(), QStringLiteral("x\u0430\n\u20AC\u2116"));
        // The copy stays as it was when the text changes.
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\u0430\n\u20AC\u2116"));
    }

    // A load after Ctrl+A on a large text kept that text alive for the
    // primary selection until another selection was made; after an edit that
    // followed the selection, it still did.
    void aLoadGivesUpThePrimarySelection_data()
    {
        QTest::addColumn<QString>("typedAfter");
        QTest::newRow("nothing typed after the selection") << QString();
        QTest::newRow("a letter typed over it") << QStringLiteral("X");
    }
    void aLoadGivesUpThePrimarySelection()
    {
        QFETCH(QString, typedAfter);
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("needs a primary selection (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        area_->load(asText("first text"));
        area_->selectAll();
        QVERIFY(clipboard->ownsSelection());
        if (!typedAfter.isEmpty())
            QTest::keyClicks(area_.get(), typedAfter);
        QVERIFY(clipboard->ownsSelection());
        area_->load(asText("second"));
        QVERIFY(!clipboard->ownsSelection());
        QVERIFY(qobject_cast<const charcount::memoarea::OfferedText*>(clipboard->mimeData(QClipboard::Selection))
                == nullptr);
    }

    void theSelectionIsOfferedAsPrimaryAndAMiddleClickPastesIt()
    {
        if (!QApplication::clipboard()->supportsSelection())
            QSKIP("needs a primary selection (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        area_->load(asText("one \xE0\r\ntwo"));
        QTest::keyClick(area_.get(), Qt::Key_End);
        // End puts the caret at 5, before the line break, and the word to its left starts at 4, so
        // just \xE0 is selected.
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("\u0430"));
        QTest::keyClick(area_.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("one \u0430\ntwo"));

        // Pasted where the middle button is pressed, the selection staying.
        const QPoint end = area_->characterRect(11).center() - area_->viewport()->pos();
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwo"));
        // What was offered stays offered, the text having changed since.
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, QPoint(1, 1));
        // The document had 20 bytes before this click and gained 10. An offer that followed the
        // text would have pasted more.
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwoone \xE0\r\ntwo"));

        // A primary selection with no text pastes nothing.
        QApplication::clipboard()->setMimeData(withoutText(), QClipboard::Selection);
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        // Data with no formats at all is a separate case from data that has no text among its
        // formats.
        QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwoone \xE0\r\ntwo"));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaClipboardTest)
#include "memoarea_clipboard_test.moc"
