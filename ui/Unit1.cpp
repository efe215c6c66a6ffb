// The generated layout comes before the global Form1 is declared, whose name
// its setupUi() gives its parameter.
#include "ui_Unit1.h"

#include "Unit1.h"

#include "BusyCursor.h"
#include "ReaderAnnouncement.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TOpenDialog.h"

#include "core/result_line.h"

#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

// The handlers the stored layout names in its buttons' OnClick.
struct NamedHandler {
    QStringView name;
    void (TForm1::*handler)(TObject*);
};

constexpr NamedHandler kHandlers[] = {
    {u"Button1Click", &TForm1::Button1Click},
    {u"Button2Click", &TForm1::Button2Click},
};

void bindOnClick(TForm1& form, TButton& button)
{
    const QString name = button.property("OnClick").toString();
    if (name.isEmpty())
        return;
    for (const NamedHandler& named : kHandlers) {
        if (named.name == name) {
            button.OnClick = [&form, handler = named.handler](TObject* Sender) { (form.*handler)(Sender); };
            return;
        }
    }
    throw std::logic_error("The stored layout names a handler the form does not have: " + name.toStdString());
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
    , resultAnnouncement_(new ReaderAnnouncement(this))
{
    Ui::TForm1 layout;
    layout.setupUi(this);
    Memo1 = layout.Memo1;
    Button1 = layout.Button1;
    Button2 = layout.Button2;
    Edit1 = layout.Edit1;
    OpenDialog1 = layout.OpenDialog1;
    Label1 = layout.Label1;
    for (TButton* button : findChildren<TButton*>())
        bindOnClick(*this, *button);
    loaded();
}

void TForm1::Button1Click(TObject* /*Sender*/)
{
    // A cancelled dialog leaves the memo alone. A failed load throws through here to
    // TApplication::dispatch, which shows the error box.
    if (OpenDialog1->Execute())
        Memo1->Lines().LoadFromFile(OpenDialog1->FileName());
}

void TForm1::Button2Click(TObject* /*Sender*/)
{
    const BusyCursor busy;
    const charcount::Text needle = Edit1->Text();
    Label1->SetCaption(charcount::resultLine(Memo1->countCharacter(needle), needle));
    resultAnnouncement_->announce(Label1);
}
