#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>

// Driving the open-file dialog as a user would, for the tests of the dialog
// and of the component that shows it.

// Runs `act` on the file dialog once it is up and modal; `exec` keeps the
// event loop running meanwhile.
inline void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
        // A check that failed left the dialog up: close it, so that the
        // test ends instead of waiting.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

inline QPushButton* dialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

// Types `name` into the file-name box and presses Open. The button is
// clicked rather than Return pressed: the box's completer opens its list
// over the typed name at a moment of its own, and Return would then go to it.
inline void typeIntoNameBox(QFileDialog* dialog, const QString& name)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(box);
    // Typed with the focus in the box, as a user types: the dialog writes
    // the name of a file it selects into the box only when it has not.
    dialog->activateWindow();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->clear();
    // Key by key with the character as the key's text: QTest::keyClicks
    // knows only ASCII keys.
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void typeAndConfirm(QFileDialog* dialog, const QString& name)
{
    QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
    QVERIFY(open);
    typeIntoNameBox(dialog, name);
    open->click();
}

inline void pressCancel(QFileDialog* dialog)
{
    QPushButton* cancel = dialogButton(dialog, QDialogButtonBox::Cancel);
    QVERIFY(cancel);
    cancel->click();
}

inline void confirmAs(const QString& name)
{
    whenDialogShows([name](QFileDialog* dialog) { typeAndConfirm(dialog, name); });
}

// Presses Open as the user would, expecting the dialog to close.
inline void pressOpenToClose(QFileDialog* dialog)
{
    QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
    QVERIFY(open);
    open->click();
    QVERIFY2(!dialog->isVisible(), "Open left the dialog open");
}

// The row of the dialog's detailed list that shows `name`, in the folder it shows.
inline QModelIndex listed(QFileDialog* dialog, const QString& name)
{
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (list == nullptr)
        return {};
    const QModelIndex folder = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(folder); ++row) {
        const QModelIndex index = list->model()->index(row, 0, folder);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// What the detailed list shows of `name` in `column` (size, type, date).
inline QString shownOf(QFileDialog* dialog, const QString& name, int column)
{
    return listed(dialog, name).siblingAtColumn(column).data().toString();
}

// Writes a fixture file, last modified at `modified` when that is given.
inline void fileOf(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        qFatal("cannot write the fixture %s", qPrintable(path));
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}
