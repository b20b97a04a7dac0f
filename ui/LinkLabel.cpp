/*
 * Makes a label act as a link. It takes Tab focus and emits clicked() on a left press and release
 * inside it, or on an activation key. While it has the focus it draws a focus ring.
 */
#include "ui/LinkLabel.h"

#include "ui/AccessibleStyle.h"
#include "ui/Keyboard.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before the release cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (isActivationKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    // The ring is painted after the label, so it lies over the text.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusRing(painter, rect());
    }
}

} // namespace ui
