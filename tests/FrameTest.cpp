/*
 * Checks the skinned window frame from several sides: where its pieces sit in the main window, how
 * its buttons react to clicks, keys and window state, the pure size and drag rules, and the
 * pictures it is drawn from. Each test builds a MainWindow or a plain SkinnedFrame, reaches the
 * inner widgets through parts(), and drives them with QTest events or sent events. The picture
 * tests read the resource files as raw bytes and compare them with what loadPicture returns. Equal
 * constBits() between two loads shows that both share one decoded image.
 */
#include "WindowParts.h"
#include "ui/Picture.h"
#include "ui/MainWindow.h"
#include "ui/SkinnedFrame.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace ui;

namespace {

// The event is delivered synchronously with sendEvent, so the frame reacts before the next line
// runs, without any real activation by the window manager.
void activate(QWidget& w)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &event);
}

void deactivate(QWidget& w)
{
    QEvent event(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&w, &event);
}

// Same as QImage::pixelColor; the short name keeps the colour assertions below on one line.
QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Blue means blue leads red by more than 40 and green by more than 20, e.g. (30, 60, 120) passes
// since 120 > 70 and 120 > 80. Grey means green and blue each lie within 15 of red and red is
// above 150, e.g. (200, 205, 198).
bool isBlue(QColor c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 20; }
bool isGrey(QColor c) { return std::abs(c.red() - c.blue()) < 16 && std::abs(c.red() - c.green()) < 16 && c.red() > 150; }

} // namespace

// The pieces tile the 471 x 321 window exactly: a 40-high title bar, side edges from y 40 for 269
// rows, and the bottom bar at 309 (40 + 269), which is 12 high (309 + 12 = 321). The pages take
// the rest: x 10 past the 10-wide left edge and width 448 = 471 - 10 - 13. The close button at 450
// + 17 = 467 leaves a 4-pixel margin on the right.
TEST(Frame, MainWindowGeometry)
{
    MainWindow window;
    window.show();
    ASSERT_EQ(window.width(), 471);
    EXPECT_EQ(parts(window).titleBar->geometry(), QRect(0, 0, 471, 40));
    EXPECT_EQ(parts(window).captionLabel->geometry(), QRect(82, 11, 296, 31));
    EXPECT_EQ(parts(window).titleRight->x(), 377);
    EXPECT_EQ(parts(window).titleCenter->x(), 81);
    EXPECT_EQ(parts(window).minimizeButton->pos(), QPoint(416, 4));
    EXPECT_EQ(parts(window).maximizeButton->pos(), QPoint(433, 4));
    EXPECT_EQ(parts(window).restoreButton->pos(), QPoint(433, 4));
    EXPECT_EQ(parts(window).closeButton->geometry(), QRect(450, 4, 17, 19));
    EXPECT_EQ(parts(window).topEdge->geometry(), QRect(0, 0, 471, 6));
    EXPECT_EQ(parts(window).controlBox->geometry(), QRect(4, 5, 37, 21));
    EXPECT_EQ(parts(window).bottomBar->geometry(), QRect(0, 309, 471, 12));
    EXPECT_EQ(parts(window).bottomCenter->geometry(), QRect(8, 0, 1215, 12));
    EXPECT_EQ(parts(window).bottomRight->geometry(), QRect(459, 0, 12, 12));
    EXPECT_EQ(parts(window).leftEdge->geometry(), QRect(0, 40, 10, 269));
    EXPECT_EQ(parts(window).rightEdge->geometry(), QRect(458, 40, 13, 269));
    EXPECT_EQ(parts(window).pages->geometry(), QRect(10, 40, 448, 269)) << "the content fills the client area";
    EXPECT_EQ(parts(window).captionLabel->text(), "Vantoli语音定时器");
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(207, 207, 207));
}

// Qt keeps a parent's children() list in stacking order, bottom first, and raise() moves a child
// to the end. So this list also says which picture is painted over which, with the window buttons
// on top of the caption band.
TEST(Frame, StackingOrderOfTheTopStrip)
{
    MainWindow window;
    const QStringList expected = {"titleCenter", "captionLabel", "titleRight", "titleLeft", "controlBox",
                                  "topEdge", "minimizeButton", "restoreButton", "maximizeButton", "closeButton"};
    QStringList order;
    // Only widgets are counted here because the title bar may hold non-widget objects. The bottom
    // bar's list below is taken unfiltered, so it must hold exactly its three pieces.
    for (QObject* child : parts(window).titleBar->children())
        if (child->isWidgetType())
            order << child->objectName();
    EXPECT_EQ(order, expected);
    QStringList bottom;
    for (QObject* child : parts(window).bottomBar->children())
        bottom << child->objectName();
    EXPECT_EQ(bottom, (QStringList{"bottomLeft", "bottomCenter", "bottomRight"}));
}

// The main window offers no maximise button, while a plain frame does. Restore stays hidden until
// the frame is maximised. Tool tips are checked on hidden buttons too, so they are set whether or
// not the button is visible.
TEST(Frame, ButtonsFollowTheBorderIcons)
{
    MainWindow main;
    main.show();
    EXPECT_TRUE(parts(main).minimizeButton->isVisible());
    EXPECT_FALSE(parts(main).maximizeButton->isVisible());
    EXPECT_FALSE(parts(main).restoreButton->isVisible());
    EXPECT_TRUE(parts(main).closeButton->isVisible());
    EXPECT_EQ(parts(main).minimizeButton->toolTip(), "最小化");
    EXPECT_EQ(parts(main).closeButton->toolTip(), "关闭");

    SkinnedFrame plain;
    plain.show();
    EXPECT_TRUE(parts(plain).minimizeButton->isVisible());
    EXPECT_TRUE(parts(plain).maximizeButton->isVisible());
    EXPECT_FALSE(parts(plain).restoreButton->isVisible());
    EXPECT_EQ(parts(plain).maximizeButton->toolTip(), "最大化");
    EXPECT_EQ(parts(plain).restoreButton->toolTip(), "还原");
}

// Maximise and restore share one spot (433, 4 in the geometry test), and only the one that matches
// the current state is visible. The size request afterwards checks that an ordinary resize does
// not count as a state change.
TEST(Frame, MaximiseAndRestoreSwapWithTheWindowState)
{
    SkinnedFrame plain;
    plain.show();
    QTest::mouseClick(parts(plain).maximizeButton, Qt::LeftButton);
    ASSERT_TRUE(plain.isMaximized());
    EXPECT_FALSE(parts(plain).maximizeButton->isVisible());
    EXPECT_TRUE(parts(plain).restoreButton->isVisible());
    QTest::mouseClick(parts(plain).restoreButton, Qt::LeftButton);
    ASSERT_FALSE(plain.isMaximized());
    EXPECT_TRUE(parts(plain).maximizeButton->isVisible());
    EXPECT_FALSE(parts(plain).restoreButton->isVisible());
    plain.requestSize(400, 300);
    EXPECT_TRUE(parts(plain).maximizeButton->isVisible()) << "an ordinary resize keeps the maximise button";

    // The caption's double-click toggles only where maximising is allowed.
    QTest::mouseDClick(parts(plain).captionLabel, Qt::LeftButton);
    EXPECT_TRUE(plain.isMaximized());
    QTest::mouseDClick(parts(plain).captionLabel, Qt::LeftButton);
    EXPECT_FALSE(plain.isMaximized());
    MainWindow main;
    main.show();
    QTest::mouseDClick(parts(main).captionLabel, Qt::LeftButton);
    EXPECT_FALSE(main.isMaximized());
}

// allowedSize refuses anything under 200 x 60 and otherwise clamps each side to the work area on
// its own. For example, 2000 x 321 in 1024 x 700 becomes 1024 x 321, and 3000 x 3000 becomes 1024
// x 700. The width test decides first: 199 x 5000 is refused outright rather than clamped.
TEST(Frame, SizeRequestRule)
{
    const QRect area(0, 0, 1024, 700);
    struct Row {
        QSize requested;
        std::optional<QSize> result;
    } rows[] = {
        {{200, 60}, QSize(200, 60)}, {{199, 300}, std::nullopt}, {{300, 59}, std::nullopt},
        {{199, 5000}, std::nullopt}, {{471, 321}, QSize(471, 321)}, {{2000, 321}, QSize(1024, 321)},
        {{471, 900}, QSize(471, 700)}, {{3000, 3000}, QSize(1024, 700)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SkinnedFrame::allowedSize(row.requested, area), row.result) << row.requested.width() << "x" << row.requested.height();
    EXPECT_EQ(SkinnedFrame::allowedSize({5000, 5000}, std::nullopt), QSize(5000, 5000)) << "no work area, no upper limit";

    // requestSize applies the same rule against the screen's available geometry. A refused request
    // returns false and leaves the size alone. An oversized one is clamped to the screen width
    // without moving the window.
    SkinnedFrame plain;
    plain.show();
    plain.move(30, 40);
    const QSize before = plain.size();
    EXPECT_FALSE(plain.requestSize(150, 300));
    EXPECT_EQ(plain.size(), before);
    EXPECT_TRUE(plain.requestSize(100000, 300));
    EXPECT_EQ(plain.width(), plain.screen()->availableGeometry().width());
    EXPECT_EQ(plain.pos(), QPoint(30, 40)) << "the position is kept";
}

// The target is the cursor minus the grab point, worked out per axis. An axis that would land at 0
// or below keeps the window's current coordinate instead. Row two: x = 300 - 150 = 150, but y = 10
// - 20 = -10, so y stays at 100. Row five gives 151 - 150 = 1 on both axes, the smallest value
// accepted.
TEST(Frame, CaptionDragTable)
{
    struct Row {
        QPoint window, cursor, grab, result;
    } rows[] = {
        {{100, 100}, {250, 130}, {150, 20}, {100, 110}},   // ordinary move
        {{100, 100}, {300, 10}, {150, 20}, {150, 100}},    // would reach row 0: top stays, left moves
        {{100, 100}, {100, 300}, {150, 20}, {100, 280}},   // would pass the left edge: left stays
        {{100, 100}, {150, 20}, {150, 20}, {100, 100}},    // both at exactly 0: nothing moves
        {{100, 100}, {151, 21}, {150, 20}, {1, 1}},        // 1 is the lowest reachable
        {{5, 5}, {-300, -300}, {150, 20}, {5, 5}},         // screens left of or above: unreachable
    };
    for (const Row& row : rows)
        EXPECT_EQ(SkinnedFrame::dragTarget(row.window, row.cursor, row.grab), row.result)
            << row.cursor.x() << "," << row.cursor.y();
}

// The grab point is the press point in frame coordinates: (10, 5) inside the caption plus the
// caption's offset (82, 11) gives 92 and 16. Each mouse button starts a drag on press and ends it
// on release.
TEST(Frame, CaptionDragWithAnyButtonAndNotWhileMaximised)
{
    SkinnedFrame plain;
    plain.show();
    plain.move(100, 100);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(parts(plain).captionLabel, button, {}, QPoint(10, 5));
        EXPECT_TRUE(plain.captionDragging);
        EXPECT_EQ(plain.captionGrabX, 92);
        EXPECT_EQ(plain.captionGrabY, 16);
        QTest::mouseRelease(parts(plain).captionLabel, button, {}, QPoint(10, 5));
        EXPECT_FALSE(plain.captionDragging);
    }
    // While maximised, the press and move have no effect. The cursor is placed far away first, so
    // a drag that did happen would have changed pos().
    plain.showMaximized();
    const QPoint at = plain.pos();
    QTest::mousePress(parts(plain).captionLabel, Qt::LeftButton, {}, QPoint(10, 5));
    QCursor::setPos(600, 500);
    QTest::mouseMove(parts(plain).captionLabel, QPoint(300, 200));
    EXPECT_EQ(plain.pos(), at);
    QTest::mouseRelease(parts(plain).captionLabel, Qt::LeftButton, {}, QPoint(10, 5));
}

// A single click on the control box does nothing, and clicks on the top edge band do nothing
// either. Only a double-click closes, which here shows up as the frame no longer being visible.
TEST(Frame, ControlBoxClosesOnADoubleClickOnly)
{
    SkinnedFrame plain;
    plain.show();
    QTest::mouseClick(parts(plain).controlBox, Qt::LeftButton);
    EXPECT_TRUE(plain.isVisible());
    QTest::mouseClick(parts(plain).topEdge, Qt::LeftButton, {}, QPoint(200, 2));
    EXPECT_TRUE(plain.isVisible()) << "the top band does nothing";
    QTest::mouseDClick(parts(plain).controlBox, Qt::LeftButton);
    EXPECT_FALSE(plain.isVisible());
}

// setApplicationMainWindow sets shared static state. It is reset to nullptr at the end so that
// later tests start with no main window registered. Once it is set, minimising the registered
// window minimises every frame but keeps the main one visible, while minimising any other frame
// affects only that frame.
TEST(Frame, MinimiseButtons)
{
    MainWindow main;
    SkinnedFrame other;
    main.show();
    other.show();
    SkinnedFrame::setApplicationMainWindow(&main);
    QTest::mouseClick(parts(other).minimizeButton, Qt::LeftButton);
    EXPECT_TRUE(other.isMinimized());
    EXPECT_FALSE(main.isMinimized()) << "another frame window minimises alone";
    other.showNormal();
    QTest::mouseClick(parts(main).minimizeButton, Qt::LeftButton);
    EXPECT_TRUE(main.isMinimized()) << "the main window minimises the whole application";
    EXPECT_TRUE(other.isMinimized());
    EXPECT_TRUE(main.isVisible()) << "and keeps its taskbar entry";
    SkinnedFrame::setApplicationMainWindow(nullptr);
}

// The window's buttons are buttons for the keyboard too; the other pictures
// take no focus.
TEST(Frame, WindowButtonsTakeTheFocusAndKeys)
{
    // Across all the frame's pictures, only the four window buttons count as buttons, and only
    // they accept Tab focus. Every other picture is decoration.
    SkinnedFrame window;
    window.show();
    for (FramePicture* image : window.findChildren<FramePicture*>()) {
        const bool button = image == parts(window).minimizeButton || image == parts(window).maximizeButton || image == parts(window).restoreButton ||
                            image == parts(window).closeButton;
        EXPECT_EQ(image->isButton(), button) << image->objectName().toStdString();
        EXPECT_EQ(bool(image->focusPolicy() & Qt::TabFocus), button) << image->objectName().toStdString();
    }
    int clicks = 0;
    QObject::connect(parts(window).controlBox, &FramePicture::clicked, [&] { ++clicks; });
    // Space sent straight to the control box does not emit clicked, while Return on minimise and
    // Space on close act just as a mouse click would.
    QTest::keyClick(parts(window).controlBox, Qt::Key_Space);
    EXPECT_EQ(clicks, 0) << "a decoration ignores keys";
    QTest::keyClick(parts(window).minimizeButton, Qt::Key_Return);
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    QTest::keyClick(parts(window).closeButton, Qt::Key_Space);
    EXPECT_FALSE(window.isVisible());
}

TEST(Frame, EdgesKeepTheDefaultCursor)
{
    MainWindow window;
    // The casts give the initializer list a single element type; the pieces are FramePicture and
    // container widgets of different types. Each edge keeps the arrow cursor, so none of them
    // advertises resizing.
    for (QWidget* edge : {static_cast<QWidget*>(parts(window).topEdge), static_cast<QWidget*>(parts(window).leftEdge),
                          static_cast<QWidget*>(parts(window).rightEdge), static_cast<QWidget*>(parts(window).bottomLeft),
                          static_cast<QWidget*>(parts(window).bottomCenter), static_cast<QWidget*>(parts(window).bottomRight)})
        EXPECT_EQ(edge->cursor().shape(), Qt::ArrowCursor) << edge->objectName().toStdString();
}

// The three title pictures stay null until the first WindowActivate. Activation fills them at the
// stored picture sizes, and a later deactivation does not clear them.
TEST(Frame, TitlePicturesArriveWithTheFirstActivation)
{
    MainWindow window;
    EXPECT_TRUE(parts(window).titleLeft->image().isNull());
    EXPECT_TRUE(parts(window).titleCenter->image().isNull());
    EXPECT_TRUE(parts(window).titleRight->image().isNull());
    activate(window);
    EXPECT_EQ(parts(window).titleLeft->image().size(), QSize(81, 49));
    EXPECT_EQ(parts(window).titleCenter->image().size(), QSize(1280, 49));
    EXPECT_EQ(parts(window).titleRight->image().size(), QSize(94, 49));
    deactivate(window);
    EXPECT_FALSE(parts(window).titleLeft->image().isNull()) << "deactivation leaves them";
}

// The pictures as stored: sizes, baseline 4:4:4 JPEG or 24-bit uncompressed
// BMP, and the look of a few rows.
TEST(Frame, PictureFilesAndTheirLook)
{
    // Expected pixel sizes of each stored picture at scale 1. The side and bottom bands are 800 or
    // 1280 long so that they can be cropped to any window size.
    struct Row {
        const char* name;
        int width, height;
    } rows[] = {{"Left.jpg", 10, 800}, {"Right.jpg", 13, 800}, {"TopLeft.jpg", 81, 49}, {"TopCenter.bmp", 1280, 49},
                {"TopRight.jpg", 94, 49}, {"Minimize.jpg", 17, 19}, {"Maximize.jpg", 17, 19}, {"Restore.jpg", 17, 19},
                {"Close.jpg", 17, 19}, {"BottomLeft.jpg", 10, 12}, {"BottomCenter.bmp", 1280, 12},
                {"BottomRight.jpg", 13, 12}};
    for (const Row& row : rows) {
        const QString path = QStringLiteral(":/frame/") + row.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.name;
        const QByteArray bytes = file.readAll();
        const QImage image = loadPicture(path);
        EXPECT_EQ(image.size(), QSize(row.width, row.height)) << row.name;
        if (path.endsWith(".jpg")) {
            // A JPEG must start with SOI followed by a JFIF APP0 marker. Its frame header must be
            // the baseline FF C0 rather than the progressive FF C2. In that header, precision sits
            // 4 bytes after the marker, the component count 9 bytes after, and each component's
            // sampling byte at 11 + 3c, where 0x11 means one-to-one sampling.
            EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF\xE0")) << "JFIF " << row.name;
            const int sof = bytes.indexOf("\xFF\xC0");
            ASSERT_GT(sof, 0) << "baseline " << row.name;
            EXPECT_EQ(bytes.indexOf("\xFF\xC2"), -1) << "not progressive " << row.name;
            EXPECT_EQ(std::uint8_t(bytes[sof + 4]), 8) << "8-bit " << row.name;
            ASSERT_EQ(std::uint8_t(bytes[sof + 9]), 3) << "three components " << row.name;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::uint8_t(bytes[sof + 11 + 3 * c]), 0x11) << "no subsampling " << row.name;
        } else {
            // In a BMP, bytes 28 and 30 are the low bytes of the bits-per-pixel field and the
            // compression field of the info header; 24 and 0 mean 24-bit and uncompressed.
            EXPECT_TRUE(bytes.startsWith("BM")) << row.name;
            EXPECT_EQ(std::uint8_t(bytes[28]), 24) << "24 bits " << row.name;
            EXPECT_EQ(std::uint8_t(bytes[30]), 0) << "uncompressed " << row.name;
        }
    }
    // Column 600 is sampled down the title band: light grey at row 3, dark blue at row 15 with
    // neighbouring rows differing, lighter blue at row 32, and grey at row 46. Comparing columns 0
    // and 1279 shows that the band can be cut at any width without a seam.
    const QImage band = loadPicture(":/frame/TopCenter.bmp");
    EXPECT_TRUE(isGrey(pixel(band, 600, 3))) << "light grey on top";
    EXPECT_GT(pixel(band, 600, 3).red(), 215);
    EXPECT_TRUE(isBlue(pixel(band, 600, 15))) << "dark blue behind the caption";
    EXPECT_LT(pixel(band, 600, 15).blue(), 170);
    EXPECT_NE(pixel(band, 600, 14), pixel(band, 600, 15)) << "with fine stripes";
    EXPECT_TRUE(isBlue(pixel(band, 600, 32)));
    EXPECT_GT(pixel(band, 600, 32).blue(), pixel(band, 600, 15).blue()) << "a lighter blue below";
    EXPECT_TRUE(isGrey(pixel(band, 600, 46))) << "grey again below row 43";
    EXPECT_EQ(pixel(band, 0, 15), pixel(band, 1279, 15)) << "uniform along each row";
    const QImage bottom = loadPicture(":/frame/BottomCenter.bmp");
    EXPECT_TRUE(isGrey(pixel(bottom, 100, 0)));
    EXPECT_TRUE(isBlue(pixel(bottom, 100, 11))) << "darkening to deep blue";
    const QImage close = loadPicture(":/frame/Close.jpg");
    EXPECT_GT(pixel(close, 2, 4).red(), 150) << "the close square is red";
    EXPECT_TRUE(isGrey(pixel(close, 8, 9)) || pixel(close, 8, 9).lightness() > 200) << "with a white cross";
    const QImage minimise = loadPicture(":/frame/Minimize.jpg");
    EXPECT_GT(pixel(minimise, 3, 5).green(), pixel(minimise, 3, 5).red() + 40) << "the minimise square is green";
    // The main window and the frame window hold one copy of each picture.
    EXPECT_EQ(loadPicture(":/frame/TopCenter.bmp").constBits(), band.constBits());
}

// decodeFramePictures runs on a second thread while this thread asks for Left.jpg, so both may
// reach the cache at once. After the join, every stored JPEG must equal a fresh decodeJpeg of its
// bytes, and a second load must return the same buffer.
TEST(Frame, PicturesDecodedAheadOnAnotherThreadAreTheOnesShown)
{
    // The start-up decodes the JPEG pictures on a second thread while the
    // windows may already be asking for them.
    std::thread ahead(decodeFramePictures);
    const QImage left = loadPicture(QStringLiteral(":/frame/Left.jpg"));
    ahead.join();
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/frame"), {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // Resource paths containing '@' are left out, so the count below covers only the ten
        // scale-1 JPEGs from the size table (twelve names minus the two BMPs).
        if (path.contains('@'))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QImage stored = loadPicture(path);
        EXPECT_EQ(stored, decodeJpeg(file.readAll())) << path.toStdString();
        EXPECT_EQ(loadPicture(path).constBits(), stored.constBits()) << "decoded once: " << path.toStdString();
        ++pictures;
    }
    EXPECT_EQ(pictures, 10);
    EXPECT_EQ(loadPicture(QStringLiteral(":/frame/Left.jpg")), left);
}

// Each picture is drawn anew for the usual screen scales: the size for that
// scale, picked at or above the screen's, and with detail of its own rather
// than the scale-1 picture's pixels made bigger.
TEST(Frame, PicturesDrawnForEachScale)
{
    // A screen scale maps to the smallest drawn scale at or above it from 1, 1.25, 1.5 and 2, and
    // anything above 2 uses 2. Sizes round up: Close.jpg at 1.5 gives ceil(25.5) x ceil(28.5) = 26
    // x 29. The 1e-9 keeps a product that should be a whole number, but comes out a hair above it
    // in floating point, from rounding up one pixel too many.
    const struct {
        qreal screen;
        qreal drawn;
    } picks[] = {{1, 1}, {1.1, 1.25}, {1.25, 1.25}, {1.4, 1.5}, {1.5, 1.5}, {1.75, 2}, {2, 2}, {3, 2}};
    const char* names[] = {"Left.jpg", "Right.jpg", "TopLeft.jpg", "TopCenter.bmp", "TopRight.jpg", "Minimize.jpg",
                           "Maximize.jpg", "Restore.jpg", "Close.jpg", "BottomLeft.jpg", "BottomCenter.bmp",
                           "BottomRight.jpg"};
    for (const char* name : names) {
        const QString path = QStringLiteral(":/frame/") + name;
        const QImage base = loadPicture(path);
        for (const auto& pick : picks) {
            const QImage image = loadPicture(path, pick.screen);
            EXPECT_EQ(image.devicePixelRatio(), pick.drawn) << name << " at " << pick.screen;
            EXPECT_EQ(image.size(), QSize(int(std::ceil(base.width() * pick.drawn - 1e-9)),
                                          int(std::ceil(base.height() * pick.drawn - 1e-9))))
                << name << " at " << pick.screen;
        }
    }
    // A pixel-doubled picture has every aligned 2 x 2 block of one colour;
    // the drawings at 2x have the round corners and the cross's slopes
    // smoothed at their own resolution. Blocks differing by more than JPEG's
    // own noise are counted.
    auto unevenBlocks = [](const QImage& image) {
        // Counts aligned 2 x 2 blocks whose lightness range exceeds 8. A plain doubling with
        // QImage::scaled copies each pixel into a whole block and scores 0. The 2x drawings must
        // score at least 4 to show detail of their own.
        int uneven = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                int lo = 255, hi = 0;
                for (QPoint p : {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)}) {
                    const int l = image.pixelColor(p).lightness();
                    lo = std::min(lo, l);
                    hi = std::max(hi, l);
                }
                uneven += hi - lo > 8;
            }
        return uneven;
    };
    for (const char* name : {"Close.jpg", "Minimize.jpg", "TopLeft.jpg", "TopRight.jpg"}) {
        const QImage base = loadPicture(QStringLiteral(":/frame/") + name);
        const QImage sharp = loadPicture(QStringLiteral(":/frame/") + name, 2);
        EXPECT_EQ(unevenBlocks(base.scaled(base.size() * 2)), 0) << name << " doubled";
        EXPECT_GE(unevenBlocks(sharp), 4) << name;
    }
    // The window's icon too, for trays and title bars at 2x.
    const QImage icon = MainWindow::mainIcon().pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corners show what is behind";
    EXPECT_EQ(icon.pixelColor(32, 32).alpha(), 255);
}

// On a screen at 2x the frame's buttons draw their 2x drawings, and the
// copies the caption takes on activation keep their drawings too.
TEST(Frame, ElementsShowTheDrawingForTheirScale)
{
    // shownAt gives the drawing for a scale, e.g. the 26 x 29 one at 1.5. copyPictureFrom shares
    // the source's drawings, down to the same pixel buffer. setImage replaces them with one
    // scale-1 image, so at 2x that image is shown with a ratio of 1.
    FramePicture close;
    close.setPicture(QStringLiteral(":/frame/Close.jpg"));
    EXPECT_EQ(close.shownAt(1).devicePixelRatio(), 1);
    EXPECT_EQ(close.shownAt(2).devicePixelRatio(), 2);
    EXPECT_EQ(close.shownAt(1.5).size(), QSize(26, 29));
    FramePicture copy;
    copy.copyPictureFrom(close);
    EXPECT_EQ(copy.shownAt(2).constBits(), close.shownAt(2).constBits());
    copy.setImage(loadPicture(QStringLiteral(":/frame/Left.jpg")));
    EXPECT_EQ(copy.shownAt(2).devicePixelRatio(), 1) << "a picture put in directly has no drawings";
}

// A JFIF header followed by garbage, empty input and a missing resource each give a null image
// rather than an error.
TEST(Frame, BrokenJpegIsANullPicture)
{
    EXPECT_TRUE(decodeJpeg(QByteArray("\xFF\xD8\xFF\xE0 not really")).isNull());
    EXPECT_TRUE(decodeJpeg(QByteArray()).isNull());
    EXPECT_TRUE(loadPicture(":/frame/none.jpg").isNull());
}
