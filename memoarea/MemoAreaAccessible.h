#pragma once

#include "memo/offset.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPoint>
#include <QRect>
#include <QString>

namespace charcount::memoarea {

class MemoArea;

// What assistive technology (a screen reader, a magnifier) sees of a
// MemoArea: an editable text whose offsets are shown characters, each line
// break one "\n", as MemoArea's shown offsets count them. Edits made through
// it go the way typed text goes: a character with no Windows-1251 code
// becomes '?', each edit one undo step, the caret after what it entered.
class MemoAreaAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit MemoAreaAccessible(MemoArea* area);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The text's own value is set here; it is read through the text
    // interface only, so that nothing asks for a whole large text at once.
    void setText(QAccessible::Text type, const QString& text) override;

    // A text has no parts of its own: the viewport inside it is a detail of
    // how it draws.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    // Where the character is on screen; above or below the view, where it
    // would be, up to MemoArea::PlacedScreens screens away; farther, (0, 0,
    // 0, 0), so that a question never lays out more than a few screens.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    using QAccessibleWidget::text;

    // How far around an offset a word or a sentence is looked for, in stored
    // characters: a longer one is cut there, so that no question reads more
    // than a few thousand characters of a text of any size.
    static constexpr int BoundaryReach = 1000;

private:
    using Offset = charcount::memo::Offset;

    struct Item {
        int start;
        int end;
        QString text;
    };

    // The area read by the const questions, and edited by the others.
    const MemoArea* area() const;
    MemoArea* area();
    // A reader's shown offset taken into the text, and a place of the text
    // as a reader's shown offset.
    Offset toDocument(int shown) const;
    int toShown(Offset offset) const;
    // The item of `type` that holds `offset`; an empty one at the text's end.
    // REQUIRES: 0 <= offset <= characterCount().
    Item itemAt(int offset, QAccessible::TextBoundaryType type) const;
    Item foundItem(int offset, int finderType) const;
    // The item of stored characters [from, to).
    Item storedItem(Offset from, Offset to) const;
    static QString textOf(Item item, int* startOffset, int* endOffset);
    // The offset a reader's question names, -1 standing for the end; -1 when
    // it lies outside a text of `count` characters.
    static int askedOffset(int offset, int count);
};

// Makes QAccessible build a MemoAreaAccessible for every MemoArea. Each
// area calls it as it is made, as every control with an accessible interface
// of its own installs its factory: Qt keeps one entry per factory however
// often it is installed.
void installMemoAreaAccessibility();

} // namespace charcount::memoarea
