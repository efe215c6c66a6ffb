// The text area as a screen reader on a Linux desktop gets it: through Qt's
// own AT-SPI bridge, over an accessibility bus, with the reader listening to
// text changes. Run on an X server with a bus of its own
// (with_accessibility_bus.sh); skipped elsewhere.
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"
#include "memoarea/MemoAreaAccessibleEvents.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using charcount::memoarea::MemoArea;
using charcount::memoarea::MemoAreaAccessibleEvents;

namespace {

// A TextChanged signal as the reader receives it.
struct TextChanged {
    QString kind; // "insert" or "delete"
    // Position and length count characters as shown, with one for a line break.
    int position;
    int length;
    QString text;
};

// What a reader does: listens to text changes on the accessibility bus.
class Reader : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, which the tests rely on to tell a removal from the insertion that
    // follows it.
    std::vector<TextChanged> changes;
    // The bus name and object path of the latest signal. They are the address of the area on the
    // bus, so the tests can call it only after a first signal has been heard.
    QString sender;
    QString path;

public slots:
    void textChanged(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        // The text is the fourth argument, so a shorter message is passed over before any argument
        // is read.
        if (arguments.size() < 4)
            return;
        // The text travels as a D-Bus variant inside Qt's own, so it is unwrapped twice.
        changes.push_back({arguments[0].toString(), arguments[1].toInt(), arguments[2].toInt(),
                           arguments[3].value<QDBusVariant>().variant().toString()});
        sender = message.service();
        path = message.path();
    }
};

// Builds the message and sends nothing: the caller adds the arguments in the method's order and
// sends it over bus_.
QDBusMessage atspiCall(const QString& service, const QString& path, const QString& interface, const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

} // namespace

class MemoAreaAtspiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server and an accessibility bus (run with with_accessibility_bus.sh)");
        // The bridge connects to the bus as the program starts.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);

        QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(reply.arguments().value(0).toString(), QStringLiteral("reader")));
        QVERIFY(bus_->isConnected());
        QVERIFY(bus_->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("TextChanged"), &reader_, SLOT(textChanged(QDBusMessage))));
        QDBusMessage registration =
            atspiCall(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                      QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration << QStringLiteral("object:text-changed") << QStringList() << QString();
        QCOMPARE(bus_->call(registration).type(), QDBusMessage::ReplyMessage);

        area_ = std::make_unique<MemoArea>();
        area_->resize(537, 321);
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
        QAccessible::queryAccessibleInterface(area_.get());
        // The bridge learns of the listener from the registry in its own
        // time: typing goes on until the reader hears it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                area_->insert(QStringLiteral("a"));
                return !reader_.changes.empty();
            }(),
            10000);
    }

    void init()
    {
        // Signals still on their way from the test before have to arrive first; cleared any
        // sooner, the list could fill again with them.
        settle();
        reader_.changes.clear();
    }

    void aLargePasteReachesTheReaderAsAShortSignal()
    {
        area_->load(charcount::Text("ab\r\ncd"));
        // Stored 4 is just after the CR LF, so the signal is expected to give 3.
        area_->setCaret(4);
        settle();
        reader_.changes.clear();
        const QString large(200000, u'x');
        area_->insert(large);
        QTRY_VERIFY(!reader_.changes.empty());
        // The reference holds because no events are processed during the comparisons below; a new
        // signal could move the vector's contents.
        const TextChanged& change = reader_.changes.front();
        QCOMPARE(change.kind, QStringLiteral("insert"));
        QCOMPARE(change.position, 3);
        QCOMPARE(change.text, large.left(MemoAreaAccessibleEvents::TextLimit));
        // The length is that of the shortened text, not of the 200000 characters pasted.
        QCOMPARE(change.length, MemoAreaAccessibleEvents::TextLimit);
    }

    void aLoadReachesTheReaderAsShortSignals()
    {
        area_->load(charcount::Text("old"));
        settle();
        reader_.changes.clear();
        std::string lines;
        // Each line is 16 bytes, so the loop stops at 62500 lines and exactly a million bytes.
        while (lines.size() < 1'000'000)
            lines += "a line of text\r\n";
        area_->load(charcount::Text(lines));
        // The load is one change in the area, but over the bus a replacement arrives as two
        // signals, the removal first. The wait is for both.
        QTRY_COMPARE(reader_.changes.size(), std::size_t{2});
        QCOMPARE(reader_.changes[0].kind, QStringLiteral("delete"));
        QCOMPARE(reader_.changes[0].text, QStringLiteral("old"));
        QCOMPARE(reader_.changes[1].kind, QStringLiteral("insert"));
        QCOMPARE(reader_.changes[1].text.size(), MemoAreaAccessibleEvents::TextLimit);
        QVERIFY(reader_.changes[1].text.startsWith(QStringLiteral("a line of text\na line")));
    }

    void theReaderAsksForTheTextAndWhereItIs()
    {
        std::string lines;
        for (int i = 0; i < 100; ++i)
            lines += "line " + std::to_string(i) + "\r\n";
        area_->load(charcount::Text(lines));
        // A later line, brought on screen by the caret.
        const std::size_t line60 = area_->document().lineStart(60);
        area_->setCaret(line60);
        const int offset = static_cast<int>(area_->shownOffset(line60)) + 2;

        // The character count is a property and not a method, so it is read through the standard
        // D-Bus properties interface, which takes the interface's name and then the property's.
        QDBusMessage count = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"));
        count << QStringLiteral("org.a11y.atspi.Text") << QStringLiteral("CharacterCount");
        QDBusPendingReply<QDBusVariant> countReply = bus_->asyncCall(count);
        QTRY_VERIFY(countReply.isFinished());
        QCOMPARE(countReply.value().variant().toInt(), static_cast<int>(area_->shownLength()));

        QDBusMessage extents = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.a11y.atspi.Text"),
                                         QStringLiteral("GetCharacterExtents"));
        extents << offset << uint(0); // screen coordinates
        QDBusPendingCall extentsCall = bus_->asyncCall(extents);
        QTRY_VERIFY(extentsCall.isFinished());
        // The reply is four separate integers: left, top, width and height.
        const QList<QVariant> box = extentsCall.reply().arguments();
        QCOMPARE(box.size(), 4);
        // The area gives the rectangle in its own coordinates and takes a stored offset, so it is
        // moved to the screen before the comparison.
        const QRect expected = area_->characterRect(line60 + 2).translated(area_->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()), expected);

        QDBusMessage atPoint = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.a11y.atspi.Text"),
                                         QStringLiteral("GetOffsetAtPoint"));
        atPoint << expected.center().x() << expected.center().y() << uint(0);
        QDBusPendingReply<int> atPointReply = bus_->asyncCall(atPoint);
        QTRY_VERIFY(atPointReply.isFinished());
        // The centre of the character's rectangle leads back to the same offset, so the two
        // questions agree across the bus.
        QCOMPARE(atPointReply.value(), offset);

        QDBusMessage line = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.a11y.atspi.Text"),
                                      QStringLiteral("GetTextAtOffset"));
        line << offset << uint(4); // the line that starts before the offset
        QDBusPendingCall lineCall = bus_->asyncCall(line);
        QTRY_VERIFY(lineCall.isFinished());
        // The whole line is given though the offset lies inside it, and its CR LF comes as one
        // newline.
        QCOMPARE(lineCall.reply().arguments().value(0).toString(), QStringLiteral("line 60\n"));
    }

    // Qt's bridge asks for the box of every character of the range: on a
    // large text the window stopped answering for minutes, and the reader's
    // call ran out of time.
    void theWholeTextsExtentsAreThoseOfTheCharactersPlaced()
    {
        std::string lines;
        while (lines.size() < 4'000'000)
            lines += "a line of text\r\n";
        area_->load(charcount::Text(lines));
        const std::size_t middle = area_->document().lineCount() / 2;
        area_->setCaret(area_->document().lineStart(middle));
        // Every character placed lies within a few screens of the caret.
        QRect expected;
        for (std::size_t offset = area_->document().lineStart(middle - 500);
             offset < area_->document().lineStart(middle + 500); ++offset)
            expected |= area_->characterRect(offset);
        expected.translate(area_->mapToGlobal(QPoint(0, 0)));
        QVERIFY(expected.height() > area_->height());

        QRect whole;
        rangeExtents(0, -1, &whole);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(whole, expected);
        const int count = static_cast<int>(area_->shownLength());
        QRect pastTheEnd(1, 1, 1, 1);
        rangeExtents(count - 10, count + 1'000'000, &pastTheEnd);
        QCOMPARE(pastTheEnd, QRect());
    }

    void cleanupTestCase()
    {
        // The area goes while the bus connection is still open. After a skip both pointers are
        // null and resetting them does nothing.
        area_.reset();
        bus_.reset();
        // Qt keeps the named connection itself, so dropping the handle above doesn't close it.
        QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
    }

private:
    // GetRangeExtents of the area's text, in screen coordinates.
    void rangeExtents(int from, int to, QRect* rect)
    {
        QDBusMessage extents = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.a11y.atspi.Text"),
                                         QStringLiteral("GetRangeExtents"));
        extents << from << to << uint(0);
        QDBusPendingCall call = bus_->asyncCall(extents);
        QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), 30000);
        QCOMPARE(call.reply().type(), QDBusMessage::ReplyMessage);
        const QList<QVariant> box = call.reply().arguments();
        QCOMPARE(box.size(), 4);
        *rect = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
    }

    // Waits for an answer from the program over the bus: the signals it sent
    // before have then reached the reader.
    void settle()
    {
        // Any question would do, as the answer isn't looked at. The bus keeps the order of
        // messages from one sender, so a reply can't overtake the signals sent before it.
        QDBusMessage ping = atspiCall(reader_.sender, reader_.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                      QStringLiteral("Get"));
        ping << QStringLiteral("org.a11y.atspi.Text") << QStringLiteral("CharacterCount");
        QDBusPendingCall call = bus_->asyncCall(ping);
        QTRY_VERIFY(call.isFinished());
        // Hands over signals that have arrived but still wait in the event queue, so that
        // textChanged() has run for them before the caller clears or counts the list.
        QCoreApplication::processEvents();
    }

    // Declared before the connection that delivers to it, so it is destroyed after it.
    Reader reader_;
    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<MemoArea> area_;
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaAtspiTest)
#include "memoarea_atspi_test.moc"
