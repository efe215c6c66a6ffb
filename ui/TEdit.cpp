#include "TEdit.h"

#include "qt_text.h"

#include <QValidator>

#include <limits>

namespace {

// QLineEdit runs every change (typing, paste, input method, setText) through
// its validator and keeps what the validator made of it.
class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (!charcount::ui::isWithinCodePage(input)) {
            pos = static_cast<int>(charcount::ui::withinCodePage(QStringView(input).left(pos)).size());
            input = charcount::ui::withinCodePage(input);
        }
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new CodePageValidator(this));
}

charcount::Text TEdit::Text() const
{
    return charcount::ui::toText(text());
}
