#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace ui {

// Decodes a JPEG file image with libjpeg; a null image when it is not one.
QImage decodeJpeg(const QByteArray& file);

// Reads a picture in one of Qt's own formats ("png", "bmp") without loading
// the image plugins. Null when missing or unreadable.
QImage readImage(QIODevice& device, const char* format);
QImage readImage(const QString& path, const char* format);

// A frame picture from the resources: JPEG through libjpeg, bitmaps through
// Qt's own BMP reader. Null when missing or unreadable.
QImage loadPicture(const QString& path);

// The same picture drawn for a screen scale: "Name@1.25x", "@1.5x" or "@2x"
// beside it, the nearest at or above `scale`, with that device pixel ratio;
// the picture itself at scale 1 or where there is no such drawing.
QImage loadPicture(const QString& path, qreal scale);

// Decodes the frame's JPEG pictures into loadPicture's store ahead of the
// windows; safe on any thread, before or beside the application object.
void decodeFramePictures();

} // namespace ui
