#include "TForm.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include "X11FrameExtents.h"
#endif

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QWindow>

#include <algorithm>

namespace {

// A scroll area is a filler to a screen reader, inside no window; a form that
// is a window is one to it, with the caption as its name.
QAccessibleInterface* accessibleWindow(const QString& /*className*/, QObject* object)
{
    auto* form = qobject_cast<TForm*>(object);
    if (form == nullptr || !form->isWindow())
        return nullptr;
    return new QAccessibleWidget(form, QAccessible::Window);
}

// a * b / c rounded to the nearest integer, halves away from zero; `a`
// itself when c is 0, so that a layout without a value scales nothing by it.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return a;
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

int intProperty(const QObject& object, const char* name)
{
    return object.property(name).toInt();
}

} // namespace

TForm::TForm(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // As for every control with an accessible interface of its own: Qt keeps
    // one entry per factory however often it is installed.
    QAccessible::installFactory(&accessibleWindow);
    // The client area grows with the window but never below its controls' area.
    setWidgetResizable(true);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Asked as early as can be, the window manager has answered by the time
    // the window shows; else the outer size follows once it is mapped.
    if (isWindow())
        requestX11FrameExtents(*this);
#endif
}

int TForm::textHeightOf(const QFont& font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height();
}

void TForm::loaded()
{
    const int pixelsPerInch = intProperty(*this, "PixelsPerInch");
    const int designTextHeight = intProperty(*this, "TextHeight");

    QFont font(property("FontName").toString());
    // Qt draws a bitmap-only family (as "MS Sans Serif" is on Windows) at
    // the nearest of its few sizes, taller than the stored text height: such a
    // family is answered by its substitutes (TApplication::Initialize).
    font.setStyleStrategy(QFont::ForceOutline);
    font.setPixelSize(mulDiv(-intProperty(*this, "FontHeight"), logicalDpiY(), pixelsPerInch));
    setFont(font);

    QSize outer = size();
    const int textHeight = textHeightOf(font);
    if (textHeight != designTextHeight) {
        for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = control->geometry();
            control->setGeometry(
                mulDiv(r.x(), textHeight, designTextHeight), mulDiv(r.y(), textHeight, designTextHeight),
                mulDiv(r.width(), textHeight, designTextHeight), mulDiv(r.height(), textHeight, designTextHeight));
        }
        outer = QSize(mulDiv(outer.width(), textHeight, designTextHeight),
                      mulDiv(outer.height(), textHeight, designTextHeight));
    }

    for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
    fitClientToControls();

    // Qt's size is the client size; the frame is known once the window is
    // created on Windows, once the window manager has answered the
    // constructor's question on X11, else once the window is shown, and then
    // the outer size is made the stored one. The position is the frame's:
    // move() takes it so only before the window is created, its QWindow in
    // any case.
    const QPoint outerPosition(intProperty(*this, "Left"), intProperty(*this, "Top"));
    if (windowHandle() != nullptr)
        windowHandle()->setFramePosition(outerPosition);
    else
        move(outerPosition);
    resize(outer);
    outerSize_ = outer;
    outerSizePending_ = true;
}

void TForm::fitClientToControls()
{
    QRect covered;
    for (const QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        covered |= control->geometry();
    // A control can be as wide as a widget can be: the client area then
    // covers as much of it as a widget can.
    widget()->setMinimumSize(std::min(covered.right() + 1, QWIDGETSIZE_MAX),
                             std::min(covered.bottom() + 1, QWIDGETSIZE_MAX));
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitClientToControls();
    return QScrollArea::eventFilter(watched, event);
}

void TForm::applyOuterSize()
{
    if (!outerSizePending_ || !isWindow())
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    outerSizePending_ = false;
    resize(outerSize_ - frame);
}

void TForm::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The window is created but not yet mapped: once the frame it will get is
    // known (from the system on Windows, from the window manager on X11), the
    // window is mapped once, with its client area inside that frame at the
    // stored outer place and size.
    if (outerSizePending_ && isWindow() && windowHandle() != nullptr) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        const QMargins frame = x11FrameExtents(*this);
#else
        const QMargins frame = windowHandle()->frameMargins();
#endif
        if (!frame.isNull()) {
            outerSizePending_ = false;
            setGeometry(
                QRect(QPoint(intProperty(*this, "Left"), intProperty(*this, "Top")), outerSize_).marginsRemoved(frame));
        }
    }
    applyOuterSize();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QScrollArea::moveEvent(event);
    applyOuterSize();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    applyOuterSize();
}
