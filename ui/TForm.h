#pragma once

#include <QScrollArea>
#include <QSize>

// A window laid out from a stored layout at 96 pixels per inch. Its controls
// sit on a client area that keeps their places; when the window is smaller
// than the area they cover, scroll bars appear.
//
// The stored layout gives the window these properties, read by loaded():
// Left, Top (the outer position), FontName, FontHeight (negative: pixels at
// PixelsPerInch), PixelsPerInch and TextHeight (the height of "0" in that
// font when the layout was made); its size is the outer size.
class TForm : public QScrollArea {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // The height in pixels of the text "0" in `font`.
    static int textHeightOf(const QFont& font);

protected:
    // Applies the stored layout once its components exist: the font scaled
    // by the screen's pixels per inch over the layout's, then, when the text
    // height in that font differs from the layout's, every position and size
    // scaled by the ratio of the two.
    void loaded();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitClientToControls();
    void applyOuterSize();

    QSize outerSize_;
    bool outerSizePending_ = false;
};
