/*
 * Checks the order in which a cglTimerSignal calls its handlers and what it does without a timer.
 * Handlers built by Named append their name to the shared list g_Calls, so comparing that list
 * after Fire shows both who ran and in which order. The list has to be cleared before each Fire
 * that is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cglTimerSignal.h"

namespace
{
std::vector<std::string> g_Calls;

// The lambda holds its own copy of the name, so the handler stays usable after the argument is
// gone.
cglTimerHandler Named(const std::string& name)
{
    return [name](const cglTimeDesc&) { g_Calls.push_back(name); };
}

// A null name becomes an empty handler, the kind that the connect methods skip.
cglTimerSignal::HandlerList List(std::initializer_list<const char*> names)
{
    cglTimerSignal::HandlerList list;
    for (const char* name : names)
        list.push_back(name ? Named(name) : cglTimerHandler());
    return list;
}

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

TEST(cglTimerSignalTest, ListsConnectInTheirOrder)
{
    struct Case
    {
        const char* m_pName;
        bool m_bFront;
        cglTimerSignal::HandlerList m_vList;
        std::vector<std::string> m_vExpected;
        size_t m_uConnections;
    };
    const Case cases[] = {
        {"front list comes first, in order", true, List({"a", "b", "c"}), Names({"a", "b", "c", "x", "y"}), 3},
        {"back list comes last, in order", false, List({"a", "b", "c"}), Names({"x", "y", "a", "b", "c"}), 3},
        {"empty front list", true, List({}), Names({"x", "y"}), 0},
        {"empty back list", false, List({}), Names({"x", "y"}), 0},
        {"empty handlers are skipped", true, List({"a", nullptr, "c"}), Names({"a", "c", "x", "y"}), 2},
    };
    // Each case gets a new signal with x and y already connected, so the list's place relative to
    // them is visible.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        cglTimer timer;
        cglTimerSignal signal;
        // Fire returns before calling any handler when no timer is set.
        signal.SetTimer(&timer);
        signal.Connect(Named("x"));
        signal.Connect(Named("y"));
        cglTimerSignal::ConnectionList connections;
        if (c.m_bFront)
            signal.ConnectFront(c.m_vList, &connections);
        else
            signal.ConnectBack(c.m_vList, &connections);
        EXPECT_EQ(c.m_uConnections, connections.size());
        // Every connected handler is expected to run once, so the slot count equals the expected
        // names: for a, null, c it is 2 + 2 = 4.
        EXPECT_EQ(c.m_vExpected.size(), signal.GetHandlerCount());
        g_Calls.clear();
        signal.Fire();
        EXPECT_EQ(c.m_vExpected, g_Calls);

        // The returned connections remove exactly the list's handlers.
        for (boost::signals2::connection& connection : connections)
            connection.disconnect();
        g_Calls.clear();
        signal.Fire();
        EXPECT_EQ(Names({"x", "y"}), g_Calls);
    }
}

// Only the order inside one front list is kept. A later front list goes ahead of an earlier one,
// so a, b precede c, d although they were connected second.
TEST(cglTimerSignalTest, SecondFrontListGoesBeforeTheFirst)
{
    cglTimer timer;
    cglTimerSignal signal;
    signal.SetTimer(&timer);
    signal.ConnectFront(List({"c", "d"}));
    signal.ConnectFront(List({"a", "b"}));
    signal.ConnectBack(List({"e"}));
    g_Calls.clear();
    signal.Fire();
    EXPECT_EQ(Names({"a", "b", "c", "d", "e"}), g_Calls);
}

TEST(cglTimerSignalTest, FiringWithoutTimerCallsNobody)
{
    // Has to exist before Fire so that it receives the assertion reported there.
    tfStringTableLog log;
    cglTimerSignal signal;
    EXPECT_FALSE(signal.IsPaused());
    EXPECT_EQ(nullptr, signal.GetTimer());
    signal.Connect(Named("x"));
    g_Calls.clear();
    signal.Fire();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "[cglTimerSignal::Fire] NULL pointer!", "m_pTimer"));

    // Connecting to no signal gives an empty connection.
    log.Clear();
    boost::signals2::connection none = cglTimer::Connect(nullptr, Named("y"));
    EXPECT_FALSE(none.connected());
    // Exactly one, because the report of the earlier Fire was cleared.
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT));
}
} // namespace
