// The text area's clipboard and X11 primary selection: inside the program
// they pass the text's bytes by reference (OfferedText).
#include "MemoAreaController.h"

#include "MemoArea.h"
#include "offered_text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace charcount::memoarea {

void MemoAreaController::copy() const
{
    if (!editor_.hasSelection())
        return;
    QApplication::clipboard()->setMimeData(new OfferedText(
        document_.snapshot(editor_.selectionStart(), editor_.selectionEnd() - editor_.selectionStart())));
}

void MemoAreaController::paste()
{
    insertFromMime(QApplication::clipboard()->mimeData());
}

void MemoAreaController::insertFromMime(const QMimeData* mime)
{
    // What a text area of this program offered is pasted as its bytes.
    if (const auto* offered = qobject_cast<const OfferedText*>(mime)) {
        const charcount::memo::TextSnapshot text = offered->snapshot();
        if (!text.empty())
            editor_.editWith(editor_.selectionStart(), editor_.selectionEnd(), text);
        return;
    }
    // A clipboard with no owner, or one that holds no text, pastes nothing.
    if (mime == nullptr || !mime->hasText())
        return;
    const QString text = mime->text();
    if (text.isEmpty())
        return;
    editor_.insert(text);
}

void MemoAreaController::offerPrimarySelection()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!editor_.hasSelection() || !clipboard->supportsSelection())
        return;
    auto* offered = new OfferedText(&area_, editor_.selectionStart(), editor_.selectionEnd());
    clipboard->setMimeData(offered, QClipboard::Selection);
    primary_ = offered;
}

void MemoAreaController::keepPrimarySelection()
{
    // Kept, it is still the area's: a load after an edit gives it up too.
    if (!primary_.isNull())
        static_cast<OfferedText*>(primary_.data())->keep();
}

void MemoAreaController::dropPrimarySelection()
{
    if (!primary_.isNull())
        QApplication::clipboard()->clear(QClipboard::Selection);
}

} // namespace charcount::memoarea
