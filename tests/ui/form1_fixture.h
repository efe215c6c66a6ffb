#pragma once

#include "address_space.h"
#include "text_bytes.h"

#include "ui/Unit1.h"

#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

// What the window's tests share: the window, shown and active for each test,
// and the texts, result lines and file choices they compare with.

// "текст содержит " and " символов " in Windows-1251.
inline const QByteArray kTextContains("\xF2\xE5\xEA\xF1\xF2 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 ");
inline const QByteArray kCharacters(" \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 ");

inline QByteArray resultLine(int count, const QByteArray& needle)
{
    return kTextContains + QByteArray::number(count) + kCharacters + needle;
}

// The text height Form1's layout is stored at (Unit1.ui's TextHeight, the
// height of "0" in the form's font as it was laid out): the window scales
// every stored place and size by the font's text height over it.
constexpr int kStoredTextHeight = 13;

// `value` of the stored layout at `textHeight`, rounded as the window rounds.
inline int scaled(int value, int textHeight)
{
    return (value * textHeight + kStoredTextHeight / 2) / kStoredTextHeight;
}

inline QString nativeName(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray(path.c_str()));
#endif
}

// Answers the open-file dialog with `path` as if typed and confirmed.
inline std::function<void(QFileDialog&)> choose(const std::filesystem::path& path)
{
    return [name = nativeName(path)](QFileDialog& dialog) {
        dialog.selectFile(name);
        static_cast<QDialog&>(dialog).accept();
    };
}

// A test object whose every test starts with a fresh window, shown and active.
class Form1Fixture : public QObject {
    Q_OBJECT
protected:
    void showForm()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    std::unique_ptr<TForm1> form_;
};
