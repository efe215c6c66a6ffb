#pragma once

#include <QObject>
#include <QString>

class MemoArea;

// Tells assistive technology what changed in a MemoArea: the text (inserted,
// removed, replaced) and the caret and the selection, in shown characters.
// Nothing is read or sent while no assistive technology listens.
class MemoAreaAccessibleEvents : public QObject {
    Q_OBJECT
public:
    explicit MemoAreaAccessibleEvents(MemoArea* area);

    // How many shown characters of a change its event carries at most.
    static constexpr int TextLimit = 1000;

private:
    void aboutToChange(qint64 position, qint64 removed);
    void changed(qint64 position, qint64 inserted);
    void caretMoved();
    // The shown text of [from, to), cut to TextLimit characters; reads no
    // more of the stored text than those need.
    QString excerpt(qint64 from, qint64 to) const;

    MemoArea* area_;
    QString removed_;
    // The caret and the selection's other end as last told, in shown
    // characters; -1 when not known.
    int caret_ = -1;
    int anchor_ = -1;
};
