#include "drop.h"
#include "memo_fixture.h"
#include "test_main.h"
#include "text_bytes.h"
#include "typing.h"

#include "ui/TMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

namespace {

// Leaves the clipboard and the selection with nothing to paste, as a desktop
// where nothing has been copied yet does. On X11 neither has an owner, and Qt
// then offers a QMimeData with no formats; elsewhere such a QMimeData is put
// on the clipboard.
void leaveNothingToPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == u"xcb") {
        clipboard->clear(QClipboard::Clipboard);
        clipboard->clear(QClipboard::Selection);
    } else {
        clipboard->setMimeData(new QMimeData);
    }
}

// Opens `widget`'s context menu as the menu key does and triggers the item
// whose caption, without its access key and shortcut, is `caption`, if it is
// enabled; the menu is closed either way.
void chooseFromContextMenu(QWidget* widget, const QString& caption)
{
    QTimer::singleShot(0, widget, [caption] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().remove(u'&').section(u'\t', 0, 0) == caption)
                chosen = action;
        }
        QVERIFY2(chosen != nullptr, qPrintable(caption));
        menu->close();
        if (chosen->isEnabled())
            chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Typing, pasting and dropping into the memo, and the text it gives back.
class TMemoTest : public MemoFixture {
    Q_OBJECT
private slots:
    void init() { showMemo(); }
    void cleanup() { memo_.reset(); }

    // A desktop where nothing has been copied offers no format at all: every
    // way of pasting must take that as nothing to paste, the text kept.
    void aPasteOfNothingChangesNothingHoweverItIsPasted_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Ctrl+V", "Shift+Insert", "context menu", "middle click", "drop"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void aPasteOfNothingChangesNothingHoweverItIsPasted()
    {
        QFETCH(QString, way);
        if (way == u"middle click" && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("no selection to paste from on this platform (it runs on an X server)");
        typeText(memo_.get(), QStringLiteral("kept"));
        leaveNothingToPaste();
        // "Paste" in Qt's Russian translation, without its access key.
        const QString paste = QString::fromUtf8("\xD0\x92\xD1\x81\xD1\x82\xD0\xB0\xD0\xB2\xD0\xB8\xD1\x82\xD1\x8C");
        if (way == u"Ctrl+V") {
            QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"Shift+Insert") {
            QTest::keyClick(memo_.get(), Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == u"context menu") {
            chooseFromContextMenu(memo_.get(), paste);
        } else if (way == u"middle click") {
            QWidget* target = memo_->childAt(5, 5) != nullptr ? memo_->childAt(5, 5) : memo_.get();
            QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            const QMimeData nothing;
            dropFromElsewhere(memo_->viewport(), QPoint(5, 5), nothing);
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));

        // The program goes on: the next paste of text pastes it.
        QApplication::clipboard()->setText(QStringLiteral("!"));
        QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept!"));
    }

    void textHasCrLfForEveryLineBreakAndKeepsNoBreakSpaces()
    {
        memo_->insert(QStringLiteral("a\u00A0b\n\nc\n"));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("a\xA0"
                                                    "b\r\n\r\nc\r\n"));
    }
};

CHARCOUNT_UI_TEST_MAIN(TMemoTest)
#include "tmemo_test.moc"
