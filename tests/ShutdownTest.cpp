#include "UrlSink.h"
#include "base/WorkerThread.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"
#include "voice/SoundChannel.h"
#include "voice/SpokenAnnouncer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace base;
using namespace voice;
using namespace ui;

// A close while eight workers speak: every worker ends within the bound,
// none is left behind, and each close opens the maker's page once.
TEST(Shutdown, ClosingWhileEightWorkersSpeak)
{
    UrlSink sink;
    auto& channel = voice::SoundChannel::instance();
    for (int round = 0; round < 200; ++round) {
        channel.reopen();
        auto* window = new ui::MainWindow;
        ui::SkinnedFrame::setApplicationMainWindow(window);
        voice::SpokenAnnouncer voice(window->clips());
        for (int i = 0; i < 8; ++i) {
            const base::Announcement all[] = {base::TimeOfDay{i, 0}, base::SecondsLeft{1 + i}, base::MinutesLeft{1 + i}};
            voice.announce(all[i % 3]);
        }
        if (round % 50 == 0) // now and then, let them get into their phrases
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        window->close();
        ASSERT_TRUE(ui::silenceWorkers()) << "round " << round;
        EXPECT_EQ(base::WorkerThread::liveCount(), 0);
        ui::SkinnedFrame::setApplicationMainWindow(nullptr);
        delete window;
    }
    channel.reopen();
    EXPECT_EQ(sink.urls.size(), 200) << "every close opens the maker's page once";
}

