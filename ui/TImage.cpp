/*
 * Paints a picture, either one loaded from a resource path or one handed over as an image, and can
 * also act as a keyboard-focusable button. Only a resource path is remembered as the source, so
 * that paintEvent can load a sharper copy for a high-density screen through shownAt. In button
 * mode, a key that isActivationKey accepts emits clicked, and so does a left press that is
 * released inside the widget.
 */
#include "TImage.h"

#include "Accessibility.h"
#include "Picture.h"

#include <QKeyEvent>

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const QString& resourcePath)
{
    // setImage clears source_, so the path must be stored after it; if the order were swapped, the
    // sharp reload would be lost.
    setImage(loadPicture(resourcePath));
    source_ = resourcePath;
}

void TImage::copyPictureFrom(const TImage& other)
{
    setImage(other.image_);
    source_ = other.source_;
}

void TImage::setImage(const QImage& image)
{
    image_ = image;
    source_.clear();
    sharp_ = {};
    sharpScale_ = 0;
    // With keepHeight_ set, only the width follows the image.
    if (autoSize_ && !image_.isNull())
        resize(image_.width(), keepHeight_ ? height() : image_.height());
    update();
}

QImage TImage::shownAt(qreal scale) const
{
    if (scale <= 1 || source_.isEmpty())
        return image_;
    // The copy is cached per scale: at 2.0 it is loaded once and reused until the scale changes or
    // setImage resets sharpScale_ to 0.
    if (sharpScale_ != scale) {
        sharp_ = loadPicture(source_, scale);
        sharpScale_ = scale;
    }
    return sharp_;
}

void TImage::setButton(bool on)
{
    button_ = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QImage shown = shownAt(devicePixelRatioF());
    // A drawing for another scale is resampled smoothly, as it only ever
    // shrinks a little; a picture with no drawings keeps its pixels.
    const qreal drawn = shown.devicePixelRatio();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, drawn > 1 && drawn != devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), shown);
    if (hasFocus())
        drawFocusRing(painter, rect());
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    if (button_ && isActivationKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TImage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repaints so the focus ring is drawn or erased.
    update();
}

void TImage::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged outside the widget before release is cancelled.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
