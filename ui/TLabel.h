#pragma once

#include "core/text.h"

#include <QLabel>

// The result label: one line, left-aligned, sized to its caption. An '&'
// marks an access key: it is not shown and the next character is underlined;
// "&&" shows one '&'. The label is tied to no control, so the key moves no focus.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // Replaces the caption and resizes the label to it.
    void SetCaption(const charcount::Text& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the caption shows: the markers taken out.
    static QString withoutAccessKeyMarkers(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
};
