/*
 * Draws a frame picture and turns left clicks, and Space or Enter when it is a button, into
 * clicked(). setPicture loads from a resource path and keeps that path, so shownAt can load a
 * sharper drawing for a scale above 1. setImage alone clears the path, so such an image is always
 * drawn as given. The sharper drawing is cached for one scale until the picture changes.
 */
#include "ui/FramePicture.h"

#include "ui/AccessibleStyle.h"
#include "ui/Keyboard.h"
#include "ui/Picture.h"

#include <QKeyEvent>

#include <QMouseEvent>
#include <QPainter>

namespace ui {

FramePicture::FramePicture(QWidget* parent) : QWidget(parent) {}

void FramePicture::setPicture(const QString& resourcePath)
{
    setImage(loadPicture(resourcePath));
    // Set after setImage, which clears the path; the other order would lose it.
    source_ = resourcePath;
}

void FramePicture::copyPictureFrom(const FramePicture& other)
{
    setImage(other.image_);
    source_ = other.source_;
}

void FramePicture::setImage(const QImage& image)
{
    image_ = image;
    source_.clear();
    sharp_ = {};
    sharpScale_ = 0;
    if (autoSize_ && !image_.isNull())
        resize(image_.width(), keepHeight_ ? height() : image_.height());
    update();
}

QImage FramePicture::shownAt(qreal scale) const
{
    if (scale <= 1 || source_.isEmpty())
        return image_;
    // Loaded again only when the scale changes: two calls at 2.0 in a row load once.
    if (sharpScale_ != scale) {
        sharp_ = loadPicture(source_, scale);
        sharpScale_ = scale;
    }
    return sharp_;
}

void FramePicture::setButton(bool on)
{
    button_ = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void FramePicture::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QImage shown = shownAt(devicePixelRatioF());
    // A drawing for another scale is resampled smoothly, as it only ever
    // shrinks a little; a picture with no drawings keeps its pixels.
    const qreal drawn = shown.devicePixelRatio();
    // Example: a 2.0 drawing on a 1.5 screen is smoothed, while a plain 1.0 picture never is.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, drawn > 1 && drawn != devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), shown);
    if (hasFocus())
        drawFocusRing(painter, rect());
}

void FramePicture::keyPressEvent(QKeyEvent* event)
{
    if (button_ && isActivationKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FramePicture::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void FramePicture::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void FramePicture::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void FramePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that began elsewhere, or a release dragged off the picture, is not a click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void FramePicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace ui
