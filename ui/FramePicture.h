#pragma once

#include <QImage>
#include <QWidget>

namespace ui {

// A picture element of the frame: draws its picture at natural size from its
// top-left corner, clipped, never stretched; with autoSize it takes the
// picture's size (only its width when `keepHeight`). Without a picture it
// draws nothing and what lies under it shows through. On a scaled screen it
// draws the picture's drawing for that scale where the resources have one.
class FramePicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ pictureSource WRITE setPicture)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit FramePicture(QWidget* parent = nullptr);

    QString pictureSource() const { return source_; }
    void setPicture(const QString& resourcePath);
    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    // Puts a copy of another element's picture in.
    void copyPictureFrom(const FramePicture& other);
    // What is drawn at a screen scale.
    QImage shownAt(qreal scale) const;

    // A window button of the frame: in the keyboard's Tab order, pressed by
    // Space or Enter, with a focus ring, and a push button to assistive
    // tools, named by its tool tip. Other pictures are decoration.
    void setButton(bool on);
    bool isButton() const { return button_; }
    void press() { emit clicked(); }

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    void setKeepHeight(bool on) { keepHeight_ = on; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString source_;
    QImage image_;
    mutable QImage sharp_;
    mutable qreal sharpScale_ = 0;
    bool autoSize_ = false;
    bool keepHeight_ = false;
    bool pressed_ = false;
    bool button_ = false;
};

} // namespace ui
