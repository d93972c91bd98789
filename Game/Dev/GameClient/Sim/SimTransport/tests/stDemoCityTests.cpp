// The transport demo city's road grid, as the transport manager builds it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "smtMetaJunction.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaTrack.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stDemoCity.h"

namespace
{
class TransportNetworkDemoGrid : public stDemoCityKit
{};
} // namespace

TEST_F(TransportNetworkDemoGrid, SixRoadsCrossAtNineJunctionsWithLanesAndLinks)
{
    tfRecordingLog log;
    ASSERT_TRUE(PlaceGrid());
    EXPECT_EQ(24u, m_pManager->GetLines().size());
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    // Each road piece carries lanes; where four meet, their lanes share the
    // junction's metajunction.
    std::map<const smtMetaJunction*, std::set<const stConnectorBase*>> meeting;
    for (stCoTransportLine* line : m_pManager->GetLines())
    {
        const stConnectorLine* connector = line->GetLineConnector();
        EXPECT_FALSE(connector->GetMetaTracks().empty());
        for (const smtMetaTrack* track : connector->GetMetaTracks())
            for (u32 end = 0; end < 2; ++end)
            {
                ASSERT_NE(nullptr, track->GetEnd(end));
                meeting[track->GetEnd(end)].insert(connector);
            }
    }
    u32 crossings = 0;
    for (const auto& [junction, lines] : meeting)
        crossings += lines.size() == 4 ? 1u : 0u;
    EXPECT_EQ(9u, crossings);
    for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        EXPECT_FALSE(junction->GetJunctionConnector()->GetLinks().empty());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
