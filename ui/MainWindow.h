#pragma once

#include "timing/Timer.h"
#include "ui/SkinnedFrame.h"
#include "voice/ClipTable.h"
#include "voice/SpokenAnnouncer.h"

#include <QLoggingCategory>
#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace timing {
class ClockChime;
class Countdown;
}

namespace ui {

// What the window does with the tray and the desktop, for tests and bug
// reports (QT_LOGGING_RULES="vantoli.ui.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// The main window: the chime and both countdowns on the settings page, the
// about page, and the tray icon. Its engines hand what is due to be said to
// the voice's announcer.
class MainWindow : public SkinnedFrame {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The tray icon, shown by whichever tray host there is or comes; null
    // while it waits for one.
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    // The clips the announcements are said with.
    const voice::ClipTable& clips() const { return clips_; }
    std::int32_t secondsCounter() const { return secondsCounter_; }
    std::int32_t minutesCounter() const { return minutesCounter_; }

    // The maker's web page, opened by the links and on every close.
    static QUrl makerPage();
    static QIcon mainIcon();

    // What a click on the tray icon does: a left-click release restores and
    // raises the application; other clicks do nothing.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    // Tests: where the window looks for the clips (nullptr: the executable's
    // own), who takes the announcements of windows made from now on (nullptr:
    // the voice), and a look at the window just before it loads its clips.
    static void setClipResources(const voice::ResourceSet* resources);
    static void setAnnouncer(base::Announcer* announcer);
    static std::function<void(MainWindow&)> beforeClipsLoad;
    // Tests: count a tray host as present where none is known.
    static void setTrayForced(bool forced);
    // A tray host is there now to bring a hidden window back.
    static bool trayHostPresent();

    // Closes as the close button does, but without opening the maker's page:
    // the session is ending.
    void endSession();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void minimizeApplication() override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void trayHostAppeared();

private:
    void loadClipsAndArm();
    void openMakerPage();
    void connectControls();
    void createTrayIcon();
    void setUpKeyboard();
    QList<QWidget*> tabRound() const;
    void makeTrayIcon();
    bool trayWaitsForHost();
    void restoreFromTray();
    void fitLabels();

    std::unique_ptr<Ui::MainWindow> ui_;
    // Children of the window, so that tests find them by name.
    timing::Timer* secondsTimer_;
    timing::Timer* chimeTimer_;
    timing::Timer* minutesTimer_;
    QSystemTrayIcon* trayIcon_ = nullptr;

    std::int32_t secondsCounter_ = 0;
    std::int32_t minutesCounter_ = 0;
    voice::ClipTable clips_{};
    voice::SpokenAnnouncer spoken_{clips_};

    bool centred_ = false;
    bool sessionEnding_ = false;
    bool frameMinimizing_ = false;
    class Controls;
    std::unique_ptr<Controls> controls_;
    std::unique_ptr<timing::ClockChime> chime_;
    std::unique_ptr<timing::Countdown> seconds_;
    std::unique_ptr<timing::Countdown> minutes_;
};

} // namespace ui
