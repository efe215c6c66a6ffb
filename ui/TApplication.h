#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The application object: owns Qt's application and the forms, runs the
// message loop and is the default error handler of every button's handler.
class TApplication {
public:
    // Only the program's own path is taken from the command line: the program
    // reads no arguments, Qt's own options included.
    TApplication(int argc, char* argv[]);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The title, icon, the desktop entry's name and the Russian translations of
    // Qt's own dialogs.
    void Initialize();

    // Creates a form and stores it in `reference`; the first one created
    // becomes the main form. The application owns the form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        if (mainForm_ == nullptr)
            mainForm_ = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form and processes messages until it closes.
    void Run();

    QWidget* MainForm() const { return mainForm_; }
    QString title() const { return title_; }

    // Runs an event handler so that no exception unwinds into Qt's signal and
    // event machinery, which does not support it: one that escapes goes to
    // the default error box, and the program goes on.
    static void dispatch(const std::function<void()>& handler) noexcept;

    // The default error box: a modal message box with the error icon and OK,
    // captioned with the title, showing `message` by the period rule.
    void showException(const QString& message) noexcept;

    // The title of the executable at `path`: its file name up to the first
    // period, every letter after the first in lower case.
    static QString titleOf(const QString& path);

    // The error box's text: `message` with a period added when its last
    // character's code is above that of the period.
    static QString errorBoxText(QString message);

private:
    void handleException(std::exception_ptr error) noexcept;

    int argc_ = 1;
    char* argv_[2];
    QApplication qt_;
    QTranslator qtTranslations_;
    QString title_;
    QWidget* mainForm_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The one application object, as the handlers' default error handler finds it.
extern TApplication* Application;
