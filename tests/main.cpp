#include "ThreadExitGuard.h"
#include "ui/Accessibility.h"
#include "ui/TimerApplication.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class ThreadExitCheck : public ::testing::Environment {
    void TearDown() override
    {
        EXPECT_EQ(threadLocalDestructorsOffMainThread(), 0)
            << "thread_local destructors registered on threads that end (ThreadExitGuard.h)";
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Listing the tests at build time also needs a platform. Windows' own
    // runs anywhere there is a Windows (Wine's on a display included).
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // On a failure, the voice log shows what the device did.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "vantoli.voice.debug=true");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ThreadExitCheck);
    TimerApplication app(argc, argv);
    // As the program does at start-up.
    installAccessibility();
    return RUN_ALL_TESTS();
}
