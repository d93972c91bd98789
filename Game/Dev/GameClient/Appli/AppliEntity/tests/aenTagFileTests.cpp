#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "agTagManager.h"

namespace
{
// The shipped tag tree loads whole and holds the tags the game looks up by name.
TEST(ShippedTagFileTest, LoadsWithItsRoots)
{
    tfStringTableFirst table;
    tfRecordingLog log;
    agTagManager tags;
    ASSERT_TRUE(tags.LoadFile(agTagManager::s_szTagFile));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD));
    for (const char* name : {"Building", "Zone", "Deprecated", "LocaleChoice_Default", "Foundation"})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, tags.GetTag(name));
    }
    ASSERT_NE(nullptr, tags.GetTag("LocaleChoice_Default")->GetParent());
    EXPECT_EQ(0x80000000u, tags.GetTag("Building")->GetFamily());
    tags.Stop();
}
} // namespace
