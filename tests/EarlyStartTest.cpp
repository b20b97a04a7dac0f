// Its own process: no Qt object exists before the test, as at the program's
// start.
#include "ui/Picture.h"
#include "ThreadExitGuard.h"
#include "ui/TimerApplication.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <future>
#include <string>

using namespace ui;

namespace {

std::string warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings += message.toStdString() + "\n";
}

} // namespace

TEST(EarlyStart, WorkAheadOfTheApplicationLeavesQtsMainThreadToTheCaller)
{
    qInstallMessageHandler(collect);
    // The worst order: the second thread makes its Qt objects first and is
    // still there when the application is made.
    std::atomic<bool> made{false};
    std::promise<void> appMade;
    auto ahead = TimerApplication::prepareFonts([&made, appIsMade = appMade.get_future().share()] {
        decodeFramePictures();
        QObject early;
        made = true;
        made.notify_all();
        appIsMade.wait();
    });
    made.wait(false);
    int argc = 1;
    char name[] = "early_start_test";
    char* argv[] = {name, nullptr};
    TimerApplication app(argc, argv);
    appMade.set_value();
    ahead.wait();
    EXPECT_EQ(warnings.find("main() thread"), std::string::npos) << warnings;
    EXPECT_EQ(threadLocalDestructorsOffMainThread(), 0);
    bool delivered = false;
    QTimer::singleShot(0, &app, [&delivered] { delivered = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered) << "the application's own thread takes its events";
    EXPECT_FALSE(loadPicture(QStringLiteral(":/frame/Close.jpg")).isNull());
    qInstallMessageHandler(nullptr);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
