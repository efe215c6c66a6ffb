#pragma once

#include "memo/document.h"
#include "memo/offset.h"

#include <QObject>
#include <QString>

namespace charcount::memoarea {

class MemoArea;

// Tells assistive technology what changed in a MemoArea: the text (inserted,
// removed, replaced) and the caret and the selection, in shown characters.
// Nothing is read or sent while no assistive technology listens.
//
// The area makes one as its accessible interface is made
// (MemoArea::startAccessibleEvents()) and adds it as the last watcher of its
// document: the text a change removes is read before the change.
class MemoAreaAccessibleEvents final : public QObject, public charcount::memo::DocumentWatcher {
    Q_OBJECT
public:
    explicit MemoAreaAccessibleEvents(MemoArea* area);

    // How many shown characters of a change its event carries at most.
    static constexpr int TextLimit = 1000;

    void aboutToChange(const charcount::memo::Change& change) override;
    void changed(const charcount::memo::Change& change) override;

private:
    void caretMoved();
    // The shown text of [from, to), cut to TextLimit characters; reads no
    // more of the stored text than those need.
    QString excerpt(charcount::memo::Offset from, charcount::memo::Offset to) const;

    MemoArea* area_;
    QString removed_;
    // The caret and the selection's other end as they were last seen, also
    // while no reader listened: only a move is told, since a reader takes a
    // caret event from a control that is not yet its focus as the focus, and
    // then says nothing of the focus event that follows (as when the input
    // field selects its empty text on gaining the focus).
    charcount::memo::Offset caret_;
    charcount::memo::Offset anchor_;
};

} // namespace charcount::memoarea
