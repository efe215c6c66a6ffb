// The text area driven at random, as a hurried hand would: keys, held
// double and triple clicks with drags, pastes, drops, the input method,
// loads, undo and redo, in any order. After each step the text is compared
// with what a plain model of the step says, every offset the area shows
// must lie in the text, never between CR and LF (debug builds also check
// those it keeps to itself), and the caret must be drawn before the
// character after it or after the one before it. A failure names its seed
// and step: the same row replays it.
//
// A long run is one command: MEMOAREA_RANDOM_SEED runs that seed alone in
// place of the four rows, MEMOAREA_RANDOM_STEPS sets the steps of each row.
#include "memo_texts.h"
#include "qt_test_main.h"
#include "random_steps.h"

#include "memoarea/MemoArea.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

using charcount::memoarea::MemoArea;
using random_use::kCapacity;
using random_use::RandomSteps;

constexpr unsigned kSteps = 1500;

// The number an environment variable holds, or `otherwise` where it is not
// set; a value that is not a whole number ends the run rather than being
// taken for the default.
unsigned numberFromEnvironment(const char* name, unsigned otherwise)
{
    if (!qEnvironmentVariableIsSet(name))
        return otherwise;
    bool ok = false;
    const unsigned number = qEnvironmentVariable(name).toUInt(&ok);
    if (!ok)
        qFatal("%s is not a whole number", name);
    return number;
}

// What a text may hold: line breaks only as CR LF, no zero character.
bool isWellFormed(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

bool isBoundary(const std::string& text, std::size_t offset)
{
    return offset <= text.size() && !(offset > 0 && offset < text.size() && text[offset - 1] == '\r');
}

} // namespace

class MemoAreaRandomTest : public QObject {
    Q_OBJECT
private slots:
    void randomUseKeepsTheTextAndEveryOffsetRight_data()
    {
        QTest::addColumn<unsigned>("seed");
        if (qEnvironmentVariableIsSet("MEMOAREA_RANDOM_SEED")) {
            const unsigned seed = numberFromEnvironment("MEMOAREA_RANDOM_SEED", 0);
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
            return;
        }
        for (unsigned seed = 1; seed <= 4; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomUseKeepsTheTextAndEveryOffsetRight()
    {
        QFETCH(unsigned, seed);
        area_ = std::make_unique<MemoArea>(nullptr, kCapacity);
        // Narrow and short, so that lines wrap and the view scrolls.
        area_->resize(160, 90);
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
        area_->activateWindow();
        area_->setFocus();
        model_.clear();
        seen_ = {model_};
        steps_.emplace(*area_, seed);
        const unsigned steps = numberFromEnvironment("MEMOAREA_RANDOM_STEPS", kSteps);
        for (step_ = 0; step_ < steps; ++step_) {
            const std::optional<std::string> expected = steps_->take(step_, model_);
            checkAfterStep(expected);
            if (QTest::currentTestFailed())
                return;
        }
        area_.reset();
    }

private:
    std::string bytesNow() const { return random_use::asString(bytes(*area_)); }

    void checkAfterStep(const std::optional<std::string>& expected)
    {
        if (QTest::currentTestFailed())
            return;
        const std::string text = bytesNow();
        if (steps_->undidOrRedid() && !seen_.contains(text))
            QFAIL(qPrintable(failure(QStringLiteral("undo or redo made a text there never was: \"%1\"")
                                         .arg(QString::fromLatin1(text.c_str())))));
        if (expected && text != *expected)
            QFAIL(qPrintable(
                failure(QStringLiteral("the text is \"%1\", the model's \"%2\"")
                            .arg(QString::fromLatin1(text.c_str()), QString::fromLatin1(expected->c_str())))));
        if (!isWellFormed(text) || text.size() > kCapacity)
            QFAIL(qPrintable(
                failure(QStringLiteral("the text is malformed: \"%1\"").arg(QString::fromLatin1(text.c_str())))));
        for (const std::size_t offset : {area_->caret(), area_->anchor(), area_->topOffset()})
            if (!isBoundary(text, offset))
                QFAIL(qPrintable(
                    failure(QStringLiteral("offset %1 is outside the text or inside a line break").arg(offset))));
        if (area_->visualLineAround(area_->topOffset()).first != area_->topOffset())
            QFAIL(qPrintable(failure(QStringLiteral("the view's top is not a line's start"))));
        if (!caretDrawnAtItsOffset(text))
            QFAIL(qPrintable(failure(QStringLiteral("the caret at %1 is drawn at %2,%3")
                                         .arg(area_->caret())
                                         .arg(area_->caretRect().left())
                                         .arg(area_->caretRect().top()))));
        model_ = text;
        seen_.insert(text);
    }

    // Where the caret is drawn, when on screen: before the character after
    // it, after the one before it on that one's line (at the end of a line
    // that a soft break ends), or at the right edge among spaces that hang
    // past it.
    bool caretDrawnAtItsOffset(const std::string& text)
    {
        const QRect caret = area_->caretRect();
        if (caret.isNull())
            return true;
        const std::size_t offset = area_->caret();
        const QRect after = area_->characterRect(offset);
        if (after.topLeft() == caret.topLeft())
            return true;
        if (offset > 0 && text[offset - 1] != '\n') {
            const QRect before = area_->characterRect(offset - 1);
            if (before.top() == caret.top() && before.right() + 1 == caret.left())
                return true;
        }
        const QRect frame = area_->viewport()->geometry();
        const int edge = frame.right() + 1 - (area_->characterRect(area_->topOffset()).left() - frame.left());
        return after.top() == caret.top() && caret.left() == edge && after.left() >= edge;
    }

    QString failure(const QString& what) const
    {
        QString message = QStringLiteral("step %1: %2\nthe steps before it:").arg(step_).arg(what);
        for (const QString& line : steps_->log())
            message += u'\n' + line;
        return message;
    }

    std::unique_ptr<MemoArea> area_;
    std::optional<RandomSteps> steps_;
    std::string model_;
    std::set<std::string> seen_;
    unsigned step_ = 0;
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaRandomTest)
#include "memoarea_random_test.moc"
