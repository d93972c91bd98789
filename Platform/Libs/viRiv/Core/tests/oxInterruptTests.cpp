// The run's interrupt as SIGINT and SIGTERM record it.
#include <gtest/gtest.h>

#include <csignal>

#include "oxInterrupt.h"

// The first signal is kept; a second one does not replace it; a clear forgets it.
TEST(oxInterrupt, TheFirstSignalIsKeptUntilCleared)
{
    oxClearInterrupt();
    EXPECT_EQ(0, oxGetInterruptSignal());
    EXPECT_TRUE(oxRequestInterrupt(SIGTERM));
    EXPECT_FALSE(oxRequestInterrupt(SIGINT));
    EXPECT_EQ(SIGTERM, oxGetInterruptSignal());
    EXPECT_STREQ("SIGTERM", oxInterruptSignalName(oxGetInterruptSignal()));
    EXPECT_STREQ("SIGINT", oxInterruptSignalName(SIGINT));
    oxClearInterrupt();
    EXPECT_EQ(0, oxGetInterruptSignal());
}
