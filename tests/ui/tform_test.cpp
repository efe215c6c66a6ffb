/*
 * Builds a form from layout values and checks how TForm turns them into fonts, positions and
 * sizes, and how a screen reader sees the result. LaidOutForm sets the values, adds one control on
 * a client widget and then calls loaded(), so each test starts from a finished form. The expected
 * geometry comes from the text height of the font, measured through TForm::textHeightOf().
 */
#include "test_main.h"

#include "ui/TForm.h"

#include <QAccessible>
#include <QTest>

namespace {

// A form laid out as a stored layout would give it: one control on the
// client area, the window's outer size, and the font the layout names.
class LaidOutForm : public TForm {
    Q_OBJECT
public:
    // The defaults of 96 pixels per inch and text height 13 are those at which the stored numbers
    // can hold unscaled. A negative font height gives the size in pixels: -11 makes an 11 pixel
    // font.
    LaidOutForm(const QString& fontName, int fontHeight, int pixelsPerInch = 96, int textHeight = 13)
    {
        setProperty("Left", 192);
        setProperty("Top", 115);
        setProperty("FontName", fontName);
        setProperty("FontHeight", fontHeight);
        setProperty("PixelsPerInch", pixelsPerInch);
        setProperty("TextHeight", textHeight);
        resize(550, 475);
        auto* client = new QWidget;
        control = new QWidget(client);
        control->setGeometry(112, 328, 97, 25);
        setWidget(client);
        // Comes last: the font, the outer size and the control must all be in place before the
        // form is finished, or there would be nothing to scale.
        loaded();
    }

    // Owned by the client widget, its parent; not to be deleted here.
    QWidget* control;
};

} // namespace

class TFormTest : public QObject {
    Q_OBJECT
private slots:
    void theFontIsScaledByTheScreensPixelsPerInch()
    {
        const LaidOutForm form(QStringLiteral("DejaVu Sans"), -11);
        // Screen and layout must both have 96 pixels per inch, as the 11 pixels expected below
        // hold just for that: 11 * 96 / 96.
        QCOMPARE(form.logicalDpiY(), 96);
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(form.control->font(), form.font());
    }

    // Such a layout divided by zero as it was scaled.
    void aLayoutWithoutPixelsPerInchOrTextHeightIsTakenAsStored()
    {
        const LaidOutForm form(QStringLiteral("DejaVu Sans"), -11, 0, 0);
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(form.control->geometry(), QRect(112, 328, 97, 25));
    }

    void positionsAndSizesFollowTheTextHeightOfTheFont_data()
    {
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<bool>("designHeight");
        QTest::newRow("text height 13: as stored") << -11 << true;
        QTest::newRow("another text height: scaled") << -22 << false;
    }
    void positionsAndSizesFollowTheTextHeightOfTheFont()
    {
        QFETCH(int, fontHeight);
        QFETCH(bool, designHeight);
        // The same font as the form will have, measured apart from it, so that the scale is known
        // before the form is built.
        QFont probe(QStringLiteral("DejaVu Sans"));
        probe.setPixelSize(-fontHeight);
        const int h = TForm::textHeightOf(probe);
        if (designHeight && h != 13)
            QSKIP("DejaVu Sans (fonts-dejavu-core) at 11 pixels is not 13 pixels high here");
        // The larger font must not be 13 high by chance, or its row would test no scaling at all.
        QCOMPARE(h == 13, designHeight);

        LaidOutForm form(QStringLiteral("DejaVu Sans"), fontHeight);
        // Adding 6, half of 13 rounded down, rounds to the nearest whole number. With a text
        // height of 25, a width of 97 becomes (2425 + 6) / 13 = 187, where plain division would
        // give 186.
        auto scale = [h](int v) { return (v * h + 6) / 13; };
        QCOMPARE(form.control->geometry(), QRect(scale(112), scale(328), scale(97), scale(25)));
        QCOMPARE(form.size(), QSize(scale(550), scale(475)));
        // The window's place on the screen is not a layout size.
        QCOMPARE(form.pos(), QPoint(192, 115));
        // Fixed numbers, so that the unscaled case does not rest on the formula above.
        if (designHeight)
            QCOMPARE(form.control->geometry(), QRect(112, 328, 97, 25));
    }

    void theClientAreaCoversEveryControlAndFollowsThem()
    {
        LaidOutForm form(QStringLiteral("DejaVu Sans"), -11);
        // The minimum reaches to the control's right and bottom edges: 209 by 353.
        QCOMPARE(form.widget()->minimumSize(), QSize(112 + 97, 328 + 25));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.control->resize(500, 500);
        // Read straight after the resize, with no wait: the minimum must already be 612 by 828.
        QCOMPARE(form.widget()->minimumSize(), QSize(112 + 500, 328 + 500));
    }

    // A screen reader treated the window as a filler inside no window.
    void aScreenReaderSeesTheWindowAsAWindowHoldingItsControls()
    {
        LaidOutForm form(QStringLiteral("DejaVu Sans"), -11);
        form.setWindowTitle(QStringLiteral("Form1"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        // The link is checked from both ends: the application lists the window as a child, and the
        // window names the application as its parent.
        QVERIFY(application->indexOfChild(window) >= 0);
        QCOMPARE(window->parent(), application);
        QVERIFY(holds(window, form.control));
    }

    // Inside another window a form is no window of its own.
    void aFormInsideAWindowIsNoWindowToAScreenReader()
    {
        QWidget outer;
        // Made with new because setParent() hands it to the outer widget, which deletes it.
        auto* form = new LaidOutForm(QStringLiteral("DejaVu Sans"), -11);
        form->setParent(&outer);
        QVERIFY(QAccessible::queryAccessibleInterface(form)->role() != QAccessible::Window);
    }

private:
    // Whether `control` is reached from `accessible` through its children.
    static bool holds(QAccessibleInterface* accessible, QObject* control)
    {
        // Searches depth first and compares the objects behind the interfaces. A child without an
        // interface is skipped, and the starting interface itself is not compared.
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            if (child != nullptr && (child->object() == control || holds(child, control)))
                return true;
        }
        return false;
    }
};

CHARCOUNT_UI_TEST_MAIN(TFormTest)
#include "tform_test.moc"
