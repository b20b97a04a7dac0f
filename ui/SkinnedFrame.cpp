#include "ui/SkinnedFrame.h"

#include "ui_SkinnedFrame.h"


#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace ui {

namespace {

constexpr int kTop = 40, kBottom = 12, kLeft = 10, kRight = 13;
constexpr int kMinWidth = 200, kMinHeight = 60;
const QColor kFrameColor(0xCF, 0xCF, 0xCF);
const QColor kButtonColor(0xEF, 0xEF, 0xEF);

SkinnedFrame* mainWindow = nullptr;

// Layouts give fonts in points at 96 pixels per inch; keep them that many
// pixels on every screen, as the positions are.
void fixFontPixels(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_SetFont) && widget->font().pointSizeF() > 0) {
        QFont font = widget->font();
        font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        widget->setFont(font);
    }
}

// Where the window system will not let a client place its own window.
bool compositorMoves() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace

SkinnedFrame::SkinnedFrame(QWidget* owner) : SkinnedFrame(owner, DerivedLayout{}) { frameSetUp(); }

SkinnedFrame::SkinnedFrame(QWidget* owner, DerivedLayout)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), frame_(std::make_unique<Ui::SkinnedFrame>())
{
    frame_->setupUi(this);
    connect(frame_->minimizeButton, &FramePicture::clicked, this, &SkinnedFrame::minimizeClicked);
    connect(frame_->maximizeButton, &FramePicture::clicked, this, &SkinnedFrame::maximizeClicked);
    connect(frame_->restoreButton, &FramePicture::clicked, this, &SkinnedFrame::restoreClicked);
    connect(frame_->closeButton, &FramePicture::clicked, this, &SkinnedFrame::closeClicked);
    connect(frame_->controlBox, &FramePicture::doubleClicked, this, &SkinnedFrame::closeClicked);
}

SkinnedFrame::~SkinnedFrame() = default;

QList<QWidget*> SkinnedFrame::frameButtons() const
{
    return {frame_->minimizeButton, frame_->maximizeButton, frame_->restoreButton, frame_->closeButton};
}

bool SkinnedFrame::allowsMinimize() const { return property("borderIcons").toString().contains(QLatin1String("minimize")); }
bool SkinnedFrame::allowsMaximize() const { return property("borderIcons").toString().contains(QLatin1String("maximize")); }

void SkinnedFrame::setApplicationMainWindow(SkinnedFrame* window) { mainWindow = window; }
SkinnedFrame* SkinnedFrame::applicationMainWindow() { return mainWindow; }

void SkinnedFrame::frameSetUp()
{
    captionDragging = false;
    for (QWidget* edge : {static_cast<QWidget*>(frame_->topEdge), static_cast<QWidget*>(frame_->leftEdge),
                          static_cast<QWidget*>(frame_->rightEdge), static_cast<QWidget*>(frame_->bottomLeft),
                          static_cast<QWidget*>(frame_->bottomCenter), static_cast<QWidget*>(frame_->bottomRight)})
        edge->setCursor(Qt::ArrowCursor);

    // The frame's grey is fixed, so the colours on it are too: a dark desktop
    // palette would put light text on it.
    setPalette(QPalette(kButtonColor, kFrameColor));
    setAutoFillBackground(true);

#ifdef Q_OS_WIN
    // The taskbar's button and the system menu (Alt+Space, a right click on
    // the button) act on a window by the buttons its style declares, drawn or
    // not: the skinned window declares those its frame shows.
    setWindowFlag(Qt::WindowSystemMenuHint, property("borderIcons").toString().contains(QLatin1String("systemMenu")));
    setWindowFlag(Qt::WindowMinimizeButtonHint, allowsMinimize());
    setWindowFlag(Qt::WindowMaximizeButtonHint, allowsMaximize());
#endif
    frame_->captionLabel->setText(windowTitle());
    frame_->minimizeButton->setVisible(allowsMinimize());
    frame_->maximizeButton->setVisible(allowsMaximize());
    frame_->restoreButton->setVisible(false);
    frame_->minimizeButton->setToolTip(QStringLiteral("最小化"));
    frame_->maximizeButton->setToolTip(QStringLiteral("最大化"));
    frame_->restoreButton->setToolTip(QStringLiteral("还原"));
    frame_->closeButton->setToolTip(QStringLiteral("关闭"));
    for (FramePicture* button : {frame_->minimizeButton, frame_->maximizeButton, frame_->restoreButton, frame_->closeButton})
        button->setButton(true);

    frame_->rightEdge->setKeepHeight(true);
    frame_->captionLabel->installEventFilter(this);
    // Mouse presses anywhere in the window are seen, to hide the focus ring.
    qApp->installEventFilter(this);
    fixFontPixels(this);
    for (QWidget* child : findChildren<QWidget*>())
        fixFontPixels(child);
    if (allowsMaximize())
        setMinimumSize(kMinWidth, kMinHeight);
    else
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    requestSize(width(), height());
    layoutFrame();
}

std::optional<QSize> SkinnedFrame::allowedSize(QSize requested, std::optional<QRect> area)
{
    if (requested.width() < kMinWidth || requested.height() < kMinHeight)
        return std::nullopt;
    QSize size = requested;
    if (area) {
        if (area->width() < size.width())
            size.setWidth(area->width());
        if (area->height() < size.height())
            size.setHeight(area->height());
    }
    return size;
}

std::optional<QRect> SkinnedFrame::workArea() const
{
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return std::nullopt;
    return s->availableGeometry();
}

bool SkinnedFrame::requestSize(int w, int h)
{
    const auto size = allowedSize(QSize(w, h), workArea());
    if (!size)
        return false;
    // Without a maximise button the edges have no mouse behaviour either: the
    // window manager is told the size is fixed, so that its shortcuts and
    // window menu offer no maximise or resize.
    if (allowsMaximize())
        resize(*size);
    else
        setFixedSize(*size);
    return true;
}

void SkinnedFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFrame();
    // A change of size in the normal state keeps the maximise button.
    if (!isMaximized() && !isMinimized())
        showStateButtons();
}

void SkinnedFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        showStateButtons();
}

void SkinnedFrame::showStateButtons()
{
    if (!allowsMaximize())
        return;
    frame_->maximizeButton->setVisible(!isMaximized());
    frame_->restoreButton->setVisible(isMaximized());
}

bool SkinnedFrame::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        confirmPlace();
        // The title bar's pictures, from the first activation on.
        frame_->titleLeft->copyPictureFrom(*frame_->activeTitleLeft);
        frame_->titleCenter->copyPictureFrom(*frame_->activeTitleCenter);
        frame_->titleRight->copyPictureFrom(*frame_->activeTitleRight);
        frame_->titleBar->repaint();
    }
    return handled;
}

void SkinnedFrame::confirmPlace()
{
    // Under X11 the toolkit's platform window at times ends up holding (0,0),
    // the window's place inside the window manager's frame, after it was
    // mapped, while the widget and the screen have it where it was placed
    // (4 of 16 starts here). Assistive tools, menus opened from the keyboard
    // and the restore from the tray would use that wrong place. Asking for
    // the place it is at moves nothing and brings the window manager's
    // confirmation.
    QWindow* handle = windowHandle();
    if (handle == nullptr || compositorMoves() || isMaximized() || isFullScreen() || !isVisible())
        return;
    if (handle->position() != pos())
        handle->setPosition(pos());
}

// The strips span the width, the side edges fill the height between them,
// and what the derived layout marks as the client fills the rest.
void SkinnedFrame::layoutFrame()
{
    const int w = width();
    const int h = height();
    const int middle = std::max(0, h - kTop - kBottom);
    frame_->titleBar->setGeometry(0, 0, w, kTop);
    frame_->bottomBar->setGeometry(0, h - kBottom, w, kBottom);
    frame_->leftEdge->setGeometry(0, kTop, kLeft, middle);
    frame_->rightEdge->setGeometry(w - frame_->rightEdge->width(), kTop, frame_->rightEdge->width(), middle);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("frameAlign").toString() == QLatin1String("client"))
            child->setGeometry(kLeft, kTop, std::max(0, w - kLeft - kRight), middle);
    }
    layoutTitleBar();
    layoutBottomBar();
}

void SkinnedFrame::layoutTitleBar()
{
    const int w = frame_->titleBar->width();
    frame_->topEdge->setGeometry(0, 0, w, 6);
    frame_->captionLabel->setGeometry(82, 11, width() - 175, 31);
    frame_->captionLabel->lower();
    frame_->titleRight->move(w - frame_->titleRight->width(), 0);
    frame_->titleCenter->lower();
    frame_->titleCenter->move(frame_->titleLeft->x() + frame_->titleLeft->width(), 0);
    frame_->minimizeButton->move(w - 55, 4);
    frame_->maximizeButton->move(w - 38, 4);
    frame_->restoreButton->move(w - 38, 4);
    frame_->closeButton->move(w - 21, 4);
    if (frame_->titleBar->isVisible())
        frame_->titleBar->repaint();
}

void SkinnedFrame::layoutBottomBar()
{
    const int w = frame_->bottomBar->width();
    frame_->bottomCenter->setGeometry(8, 0, 1280 + w - 536, 12);
    frame_->bottomRight->setGeometry(w - 12, 0, 12, 12);
    if (frame_->bottomBar->isVisible())
        frame_->bottomBar->repaint();
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The focus ring shows for the keyboard: from the start, and again at the
    // next Tab, but not on a control that a click focused, which looks as it
    // always did.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && testAttribute(Qt::WA_KeyboardFocusChange)) {
        setAttribute(Qt::WA_KeyboardFocusChange, false);
        update();
    }
    if (watched == frame_->captionLabel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            captionPressed(mouse->button(), mouse->position().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            captionMoved();
            return true;
        case QEvent::MouseButtonRelease:
            captionReleased();
            return true;
        case QEvent::MouseButtonDblClick:
            captionDoubleClicked();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SkinnedFrame::captionPressed(Qt::MouseButton, QPoint at)
{
    if (compositorMoves()) {
        // The compositor moves the window; the client cannot place itself.
        if (windowHandle() != nullptr)
            windowHandle()->startSystemMove();
        return;
    }
    captionDragging = true;
    captionGrabX = at.x() + frame_->captionLabel->x();
    captionGrabY = at.y() + frame_->captionLabel->y();
}

void SkinnedFrame::captionMoved()
{
    if (!captionDragging || isMaximized())
        return;
    const QPoint target = dragTarget(pos(), QCursor::pos(), QPoint(captionGrabX, captionGrabY));
    if (target != pos())
        move(target);
}

void SkinnedFrame::captionReleased() { captionDragging = false; }

QPoint SkinnedFrame::dragTarget(QPoint windowPos, QPoint cursor, QPoint grab)
{
    QPoint target = windowPos;
    const int newTop = cursor.y() - grab.y();
    if (newTop > 0)
        target.setY(newTop);
    const int newLeft = cursor.x() - grab.x();
    if (newLeft > 0)
        target.setX(newLeft);
    return target;
}

void SkinnedFrame::captionDoubleClicked()
{
    if (!allowsMaximize())
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void SkinnedFrame::minimizeClicked()
{
    if (this == mainWindow)
        minimizeApplication();
    else
        showMinimized();
}

void SkinnedFrame::minimizeApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->showMinimized();
    }
}

void SkinnedFrame::maximizeClicked() { showMaximized(); }
void SkinnedFrame::restoreClicked() { showNormal(); }
void SkinnedFrame::closeClicked() { close(); }

} // namespace ui
