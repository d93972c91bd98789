// The end of a run an exception left: the frame that failed may still hold its locks (a
// worker in the middle of a shader's reload, a lock a failed allocation left taken), and
// the objects that outlive the run wait on them as they are destroyed. The exit writes its
// Error and ends the process with exit code 255 at once, whatever such a lock does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <unistd.h>

#include "WinMain.h"
#include "oxCriticalSection.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"

namespace
{
// A lock the failed frame took and never gave back: a thread holds it for good.
oxCriticalSection& HeldLock()
{
    static oxCriticalSection* s_pLock = new oxCriticalSection;
    return *s_pLock;
}

void HoldForGood()
{
    oxCriticalSectionScope guard(HeldLock());
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// An object that outlives the run and takes the lock as it goes, as a shader does.
class amaWaitingGlobal : public oxGlobalObject
{
public:
    ~amaWaitingGlobal() override { oxCriticalSectionScope guard(HeldLock()); }
};

void WaitAtExit() { oxCriticalSectionScope guard(HeldLock()); }
} // namespace

TEST(amaFatalExitDeathTest, AnExceptionEndsTheRunWith255WithoutWaitingOnTheLocksOfTheFailedFrame)
{
    EXPECT_EXIT(
        {
            oxUniFileFunc::StoreApplicationDirName();
            std::thread holder(&HoldForGood);
            holder.detach();
            // The lock is taken before anything that waits for it is made.
            while (HeldLock().TryEnter())
            {
                HeldLock().Leave();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            oxGlobals::Register(OX_NEW(1) amaWaitingGlobal());
            std::atexit(&WaitAtExit);
            // A waiting exit ends by this alarm's signal, not with the code asked for.
            alarm(30);
            try
            {
                throw std::bad_alloc();
            }
            catch (...)
            {
                EndAfterFatalException();
            }
        },
        ::testing::ExitedWithCode(255), "An exception left the game: it ends with exit code -1");
}
