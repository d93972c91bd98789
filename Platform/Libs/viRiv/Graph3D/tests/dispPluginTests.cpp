// Display plug-ins: made through the core memory manager and destroyed whole through their base.
#include <gtest/gtest.h>

#include "dispPlugin.h"

namespace
{
class CountedPlugin : public dispPlugin
{
public:
    CountedPlugin(int& alive, int value) : m_rAlive(alive), m_iValue(value) { ++m_rAlive; }
    ~CountedPlugin() override { --m_rAlive; }

    int& m_rAlive;
    int m_iValue;
};
} // namespace

TEST(DisplayPlugin, MadeByTheMemoryManagerAndDestroyedWholeThroughItsBase)
{
    int alive = 0;
    boost::shared_ptr<CountedPlugin> made = dispPlugin::s_Create<CountedPlugin>(alive, 7);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->m_iValue, 7);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(oxMem::IsAllocated(made.get(), __FILE__, __LINE__));
    dispPluginPtr held = made; // kept as the base type only
    made.reset();
    EXPECT_EQ(alive, 1);
    held.reset();
    EXPECT_EQ(alive, 0);
}
