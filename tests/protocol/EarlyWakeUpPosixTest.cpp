#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/SysexPassChecks.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace
{
    std::atomic<int> wakeUps { 0 };

    extern "C" void countWakeUp (int) { wakeUps.fetch_add (1, std::memory_order_relaxed); }

    /** Installs a handler that does nothing of note, without SA_RESTART, so that each signal
        ends the receiving thread's sleep early; puts the old one back.
    */
    class WakeUpSignal final
    {
    public:
        WakeUpSignal()
        {
            struct sigaction action {};
            action.sa_handler = countWakeUp;
            sigemptyset (&action.sa_mask);
            action.sa_flags = 0;
            sigaction (number, &action, &previous);
        }

        ~WakeUpSignal() { sigaction (number, &previous, nullptr); }

        static constexpr int number = SIGUSR1;

    private:
        struct sigaction previous {};
    };

    /** Sends the signal to one thread about every 300 us until stopped. */
    class Waker final
    {
    public:
        void start (pthread_t target)
        {
            thread = std::thread ([this, target]
            {
                while (! stopRequested.load())
                {
                    pthread_kill (target, WakeUpSignal::number);
                    std::this_thread::sleep_for (std::chrono::microseconds (300));
                }
            });
        }

        /** Returns once no more signals can come. */
        void stop()
        {
            stopRequested = true;

            if (thread.joinable())
                thread.join();
        }

        ~Waker() { stop(); }

    private:
        std::thread thread;
        std::atomic<bool> stopRequested { false };
    };
}

// The worker's pauses are woken early hundreds of times; every gap still lasts its full pause.
TEST (SysexPacing, EarlyWakeUpsDuringThePausesShortenNoGap)
{
    const WakeUpSignal signal;
    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 600, 30, 600, 9, 3, 3 }));
    BasicSysexProtocolClass protocol (&panel, &image);
    Waker waker;
    const std::size_t lastIndex = 5;

    // Signals go to the worker from its first Tx until its last one, while it is certainly
    // alive; only the gaps between Tx calls are measured.
    panel.afterTx = [&] (std::size_t index)
    {
        if (index == 0)
            waker.start (pthread_self());
        else if (index == lastIndex)
            waker.stop();
    };

    const auto before = wakeUps.load();
    protocol.Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol.isThreadRunning(); }, 10000));
    panel.afterTx = nullptr;

    EXPECT_GT (wakeUps.load() - before, 100) << "the worker was hardly woken: the test proves nothing";
    expectWholePacedPass (panel, image);
}
