/*
 * Tests how error reports become dialog text, how they queue and merge while a box is open, the
 * application's identity, and what the main window has built when its clips load and how missing
 * or failing clips affect that. The tests hook in through setErrorPresenter,
 * MainWindow::beforeClipsLoad and MainWindow::setClipResources, and each resets its hook to
 * nullptr afterwards so later tests see the defaults.
 */
#include "WindowParts.h"
#include "Capture.h"
#include "base/Version.h"
#include "ui/ErrorReport.h"
#include "ui/MainWindow.h"
#include "ui/TimerApplication.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace ui;
using namespace voice;

// The rows show that a full stop is added unless the text is empty or ends in a full stop, closing
// parenthesis, hyphen, comma or space: "a/" becomes "a/.", and "what?" becomes "what?.".
TEST(ErrorBox, FullStopRule)
{
    struct Row {
        const char* message;
        const char* shown;
    } rows[] = {
        {"", ""}, {"abc", "abc."}, {"Error 5", "Error 5."}, {"无效", "无效."}, {"done.", "done."},
        {"what?", "what?."}, {"(x)", "(x)"}, {"a-", "a-"}, {"a/", "a/."}, {"a,", "a,"}, {"a ", "a "},
        {"Z", "Z."}, {"a~", "a~."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(errorBoxText(QString::fromUtf8(row.message)), QString::fromUtf8(row.shown)) << row.message;
}

TEST(ErrorBox, ReportsWhileABoxIsOpenWaitAndAreShownOnceEach)
{
    std::vector<QString> shown;
    // The presenter reports again while the first box is showing. A repeat of the open box's text
    // is dropped, the duplicate "second" is shown once, and the rest follow in order after this
    // call returns.
    setErrorPresenter([&](const QString& text) {
        shown.push_back(text);
        if (shown.size() == 1) {
            reportError("first");  // the open box's own text: already seen
            reportError("second");
            reportError("second");
            reportError("third");
        }
    });
    reportError("first");
    setErrorPresenter(nullptr);
    EXPECT_EQ(shown, (std::vector<QString>{"first.", "second.", "third."}));
}

TEST(ErrorBox, ExceptionKinds)
{
    std::vector<QString> shown;
    setErrorPresenter([&](const QString& text) { shown.push_back(text); });
    // Four throws from queued callbacks give three presentations, and only base::Error keeps its
    // message, gaining the full stop.
    QTimer::singleShot(0, [] { throw base::Error("Tick failed"); });
    QTimer::singleShot(0, [] { throw base::SilentAbort(); });
    QTimer::singleShot(0, [] { throw std::runtime_error("not ours"); });
    QTimer::singleShot(0, [] { throw 42; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    setErrorPresenter(nullptr);
    EXPECT_EQ(shown, (std::vector<QString>{"Tick failed.", "", ""}));
}

TEST(Startup, IdentityOfTheApplication)
{
    EXPECT_EQ(TimerApplication::title(), "Vantoli语音定时器");
    EXPECT_EQ(QCoreApplication::organizationName(), "Vantoli工作室");
    EXPECT_EQ(QCoreApplication::applicationVersion(), base::kVersion);
    // The application keeps running when its last window closes.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

// The layouts and the frame first, then the counters, then loadClipsAndArm, which
// loads the clips and arms the chime last.
TEST(Startup, ConstructionOrder)
{
    bool sawLayout = false, sawFrame = false, sawCounters = false, sawEmptyTable = false, sawChimeOff = false;
    // This hook runs inside the MainWindow constructor just before the clips load. It only records
    // flags by reference; they are checked once construction has finished.
    MainWindow::beforeClipsLoad = [&](MainWindow& w) {
        sawLayout = parts(w).secondsStart != nullptr && parts(w).secondsStart->text() == "启动" && parts(w).pages != nullptr;
        sawFrame = w.width() == 471 && w.height() == 321 && w.palette().color(QPalette::Window) == QColor(207, 207, 207);
        sawCounters = w.secondsCounter() == 0 && w.minutesCounter() == 0;
        sawEmptyTable = std::all_of(w.clips().begin(), w.clips().end(), [](const ClipImage& c) { return !c; });
        sawChimeOff = !parts(w).chimeTimer->enabled();
    };
    MainWindow window;
    MainWindow::beforeClipsLoad = nullptr;
    EXPECT_TRUE(sawLayout);
    EXPECT_TRUE(sawFrame);
    EXPECT_TRUE(sawCounters);
    EXPECT_TRUE(sawEmptyTable);
    EXPECT_TRUE(sawChimeOff);
    // Clip n sits at index n - 1, so index 4 below is clip 5.
    for (int n = 1; n <= kClipCount; ++n)
        EXPECT_TRUE(window.clips()[std::size_t(n - 1)]) << "clip " << n << ", 17 included";
    EXPECT_TRUE(parts(window).chimeTimer->enabled());
    EXPECT_FALSE(parts(window).secondsTimer->enabled());
    EXPECT_FALSE(parts(window).minutesTimer->enabled());
    // Intervals are in milliseconds: one minute for the chime and minutes timers, one second for
    // the seconds timer.
    EXPECT_EQ(parts(window).chimeTimer->interval(), 60000);
    EXPECT_EQ(parts(window).secondsTimer->interval(), 1000);
    EXPECT_EQ(parts(window).minutesTimer->interval(), 60000);
}

TEST(Startup, MissingClipIsNoErrorAndTheWindowIsMade)
{
    std::vector<QString> shown;
    setErrorPresenter([&](const QString& text) { shown.push_back(text); });
    WithoutClips without({"WAV5"});
    MainWindow::setClipResources(&without);
    {
        MainWindow window;
        EXPECT_FALSE(window.clips()[4]);
        EXPECT_TRUE(window.clips()[3]);
        EXPECT_TRUE(parts(window).chimeTimer->enabled());
    }
    MainWindow::setClipResources(nullptr);
    setErrorPresenter(nullptr);
    EXPECT_TRUE(shown.empty());
}

namespace {
// Throws for the third clip and serves every other name from the embedded resources.
class Failing : public ResourceSet {
public:
    ClipImage find(const QString&, const QString& name) const override
    {
        if (name == "wav3")
            throw base::Error("Resource WAV3 unreadable");
        return all.find("WAV", name);
    }
    EmbeddedResources all;
};
} // namespace

TEST(Startup, ErrorWhileLoadingClipsIsShownAndCreationCompletes)
{
    std::vector<QString> shown;
    setErrorPresenter([&](const QString& text) { shown.push_back(text); });
    Failing failing;
    MainWindow::setClipResources(&failing);
    {
        MainWindow window;
        EXPECT_TRUE(window.clips()[1]);
        // Clip 2 at index 1 loaded before the throw; clip 4 and the arming of the chime come after
        // it, so neither happens.
        EXPECT_FALSE(window.clips()[3]) << "loadClipsAndArm does not resume after the failing statement";
        EXPECT_FALSE(parts(window).chimeTimer->enabled());
        EXPECT_EQ(parts(window).secondsStart->text(), "启动");
    }
    MainWindow::setClipResources(nullptr);
    setErrorPresenter(nullptr);
    EXPECT_EQ(shown, std::vector<QString>{"Resource WAV3 unreadable."});
}
