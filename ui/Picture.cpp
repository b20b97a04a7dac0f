#include "ui/Picture.h"

#include "base/Resources.h"

#include <QFile>
#include <QHash>
#include <QImageReader>

#include <csetjmp>
#include <iterator>
#include <cstdio>
#include <mutex>
#include <vector>

#include <jpeglib.h>

namespace ui {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default would end the process.
[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void quiet(j_common_ptr) {}

} // namespace

QImage decodeJpeg(const QByteArray& file)
{
    if (file.isEmpty())
        return {};
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = quiet;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
}

QImage readImage(QIODevice& device, const char* format)
{
    // Kept to the format: left to guess, Qt's reader first loads every image
    // plugin there is to ask each of them.
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readImage(const QString& path, const char* format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readImage(file, format);
}

namespace {

constexpr double drawnScales[] = {1.25, 1.5, 2};

// "Name@1.5x.jpg" for scale 1.5.
QString scaledName(const QString& path, double scale)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('@') + QString::number(scale) + QLatin1Char('x');
    return dot < 0 ? path + suffix : path.left(dot) + suffix + path.mid(dot);
}

double scaleInName(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('@'));
    const qsizetype x = path.lastIndexOf(QLatin1String("x."));
    if (at < 0 || x < at)
        return 1;
    bool ok = false;
    const double scale = path.mid(at + 1, x - at - 1).toDouble(&ok);
    return ok && scale > 0 ? scale : 1;
}

QImage decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image = path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? decodeJpeg(file.readAll())
                                                                               : readImage(file, "bmp");
    image.setDevicePixelRatio(scaleInName(path));
    return image;
}

} // namespace

QImage loadPicture(const QString& path)
{
    // The executable's own pictures never change, and the main window and the
    // frame window show the same ones: each is decoded once, and shared.
    if (!path.startsWith(QLatin1Char(':')))
        return decodeFile(path);
    static std::mutex m;
    static QHash<QString, QImage> decoded;
    {
        std::lock_guard lock(m);
        if (auto it = decoded.constFind(path); it != decoded.constEnd())
            return *it;
    }
    QImage image = decodeFile(path);
    std::lock_guard lock(m);
    if (!image.isNull())
        decoded.insert(path, image);
    return image;
}

QImage loadPicture(const QString& path, qreal scale)
{
    // The nearest drawing at or above the screen's scale, so that Qt only
    // ever shrinks it; past the largest, the largest.
    if (scale > 1.01) {
        double chosen = drawnScales[std::size(drawnScales) - 1];
        for (double s : drawnScales) {
            if (s >= scale - 0.01) {
                chosen = s;
                break;
            }
        }
        if (QImage image = loadPicture(scaledName(path, chosen)); !image.isNull())
            return image;
    }
    return loadPicture(path);
}

void decodeFramePictures()
{
    // Only JPEG: libjpeg needs nothing of Qt's, whereas Qt's image reader
    // looks for plugins in paths the application object sets up. Only the
    // pictures at scale 1: the screen's scale is not known yet, and the
    // others are decoded when first drawn. The names come from the resource
    // tree itself, so that the drawings for other scales stay out of memory.
    const QString directory = QStringLiteral(":/frame/");
    for (const QString& name : base::resourceEntries(directory)) {
        if (name.endsWith(QLatin1String(".jpg")) && !name.contains(QLatin1Char('@')))
            loadPicture(directory + name);
    }
}

} // namespace ui
