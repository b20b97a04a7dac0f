#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class SkinnedFrame;
}

namespace ui {

// A window without a system frame that draws its own title bar and edges
// from pictures and gives the behaviour the missing frame would have: the
// caption drag, the window buttons, the size limits.
// A derived window applies its own layout after the frame's, onto the same
// window, and then calls frameSetUp().
class SkinnedFrame : public QWidget {
    Q_OBJECT
public:
    explicit SkinnedFrame(QWidget* owner = nullptr);
    ~SkinnedFrame() override;

    bool allowsMinimize() const;
    bool allowsMaximize() const;

    // The size rule for every change of size: below 200 x 60 refused whole
    // (nullopt), otherwise cut to the work area when one is known.
    static std::optional<QSize> allowedSize(QSize requested, std::optional<QRect> workArea);
    // Resizes through the rule; false when refused.
    bool requestSize(int width, int height);

    // Where a caption drag puts the window: each axis alone, and only to
    // positive coordinates.
    static QPoint dragTarget(QPoint windowPos, QPoint cursor, QPoint grab);

    // The application's main window: its minimise button minimises the
    // whole application.
    static void setApplicationMainWindow(SkinnedFrame* window);
    static SkinnedFrame* applicationMainWindow();

    bool captionDragging = false;
    int captionGrabX = 0;
    int captionGrabY = 0;

public slots:
    void minimizeClicked();
    void maximizeClicked();
    void restoreClicked();
    void closeClicked();
    void captionDoubleClicked();
    void layoutTitleBar();
    void layoutBottomBar();

protected:
    struct DerivedLayout {};
    SkinnedFrame(QWidget* owner, DerivedLayout);

    void frameSetUp();
    // The caption buttons, in the order they stand: minimise, maximise,
    // restore, close.
    QList<QWidget*> frameButtons() const;
    // The frame's minimise of the whole application (no system command).
    virtual void minimizeApplication();

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void captionPressed(Qt::MouseButton button, QPoint at);
    void captionMoved();
    void captionReleased();

private:
    void layoutFrame();
    void confirmPlace();
    void showStateButtons();
    std::optional<QRect> workArea() const;

    std::unique_ptr<Ui::SkinnedFrame> frame_;
};

} // namespace ui
