#include "TEdit.h"

#include "memoarea/qt_text.h"

#include <QDropEvent>
#include <QMimeData>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

// QLineEdit runs every change (typing, paste, drop, input method, setText,
// a screen reader's set-text) through its validator and keeps what the
// validator made of it.
class OneLineCodePageValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        keepFirstLineOfWhatEntered(input, pos);
        if (!charcount::ui::isWithinCodePage(input)) {
            pos = static_cast<int>(charcount::ui::withinCodePage(QStringView(input).left(pos)).size());
            input = charcount::ui::withinCodePage(input);
        }
        return Acceptable;
    }

private:
    // The field is one line: what enters keeps its text up to its first line
    // break (CR or LF), as a paste into a one-line edit control does. The
    // field never holds a break, so every break in `input` came with what
    // just entered, which ends at the cursor; a text set whole leaves the
    // cursor at its end.
    static void keepFirstLineOfWhatEntered(QString& input, int& pos)
    {
        const auto found = std::find_if(input.cbegin(), input.cend(),
                                        [](QChar c) { return c == u'\r' || c == u'\n'; });
        if (found == input.cend())
            return;
        const qsizetype lineBreak = found - input.cbegin();
        const qsizetype restAfterEntered = pos > lineBreak ? pos : input.size();
        input.remove(lineBreak, restAfterEntered - lineBreak);
        pos = static_cast<int>(lineBreak);
    }
};

} // namespace

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new OneLineCodePageValidator(this));
}

charcount::Text TEdit::Text() const
{
    return charcount::ui::toText(text());
}

void TEdit::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData()->text();
    QLineEdit::dropEvent(event);
    const bool whole = !dropped.contains(u'\r') && !dropped.contains(u'\n') && charcount::ui::isWithinCodePage(dropped);
    if (event->isAccepted() && event->source() != this && !whole)
        event->setDropAction(Qt::CopyAction);
}

#include "TEdit.moc"
