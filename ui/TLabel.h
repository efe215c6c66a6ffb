#pragma once

#include "core/text.h"
#include "memo/visual_lines.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

// The result label: one line, left-aligned, sized to its caption. An '&'
// marks an access key: it is not shown and the next character is underlined;
// "&&" shows one '&'. The label is tied to no control, so the key moves no focus.
//
// The caption is held as its Windows-1251 bytes and drawn as the text area
// draws: with widths from the font's 256 advances, the control characters
// and 0x98 with the text area's marks, and only the characters in the part
// being painted decoded, so that a caption of any length is shown at once.
class TLabel : public QWidget {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // Replaces the caption and resizes the label to it, as wide as a widget
    // can be at most.
    void SetCaption(const charcount::Text& caption);
    const charcount::Text& Caption() const { return caption_; }
    // The caption, markers and all.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the caption shows: the markers taken out.
    static QString withoutAccessKeyMarkers(const QString& caption);

    // Calls visit(x, advance) for each character the caption shows, left to
    // right, until it returns false or a screen reader's reach ends.
    void forEachPlaced(const std::function<bool(double x, double advance)>& visit) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The drawing font's tables, made when a caption first needs them, so
    // that an empty label costs nothing at start.
    void prepareFont();
    // The caption's width, at most a widget's largest.
    void measureCaption();
    // Calls visit(code, x, advance, underlined) for each character the
    // caption shows, left to right, until it returns false.
    template <class Visit>
    void forEachShown(Visit&& visit) const;

    charcount::Text caption_;
    bool fontReady_ = false;
    QFont font_;
    charcount::memo::CharWidths widths_;
    std::array<bool, 256> hexBoxCodes_{};
    int width_ = 0;
};
