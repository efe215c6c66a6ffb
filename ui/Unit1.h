#pragma once

#include "TButton.h"
#include "TForm.h"

class TMemo;
class TEdit;
class TLabel;
class TOpenDialog;
class ReaderAnnouncement;

// The program's one window, created from its stored layout Unit1.ui.
class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    TMemo* Memo1;
    TButton* Button1;
    TButton* Button2;
    TEdit* Edit1;
    TOpenDialog* OpenDialog1;
    TLabel* Label1;

    // Loads the file chosen in the open-file dialog into the text area.
    void Button1Click(TObject* Sender);
    // Counts the characters of the text area that equal the input field's
    // text, and shows the result line in the label.
    void Button2Click(TObject* Sender);

private:
    // Each count's result line, told to a screen reader as it is shown.
    ReaderAnnouncement* resultAnnouncement_;
};

extern TForm1* Form1;
