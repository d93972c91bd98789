#pragma once
// The buildings plugged on one road, handed out in groups that reach the
// network through exactly the same metatracks, so that one search serves a
// whole group: first the groups of homes, then the groups of job providers.
#include "oxTypes.h"
#include "oxVector.h"

class sczCoCitizenHome;
class sczCoJobProvider;
class smtMetaJunction;
class smtMetaTrack;
class stConnectorBase;
class stCoTransportLine;

// One building connector seen on the road.
struct pesPFJobSearchBuilding
{
    bool m_bCollected = false;
    stConnectorBase* m_pConnector = nullptr;
    // The metatracks of the road the building is plugged on, ascending by their
    // position in the road's list, each once.
    oxVector<smtMetaTrack*> m_vpMetaTracks;
    // The positions of those metatracks in the road's list, in the same order.
    oxVector<u32> m_vuMetaTrackKeys;
    sczCoCitizenHome* m_pHome = nullptr;
    sczCoJobProvider* m_pJobProvider = nullptr;
};

class pesPFJobSearchCollector
{
public:
    virtual ~pesPFJobSearchCollector() = default;

    bool Init() { return true; }
    bool Exit() { return true; }

    // The entries of the road's own metatracks (none for a null line).
    void Rebuild(stCoTransportLine* line);
    // The entries of the buildings plugged on the metatracks, in the order of
    // the list, which also orders the metatracks inside each entry: groups
    // never depend on where things lie in memory.
    void Rebuild(const oxVector<smtMetaTrack*>& metaTracks);

    // The next group of homes; empty when none is left. Valid until the next
    // call of the same operation or of Rebuild.
    const oxVector<sczCoCitizenHome*>& NextHomeGroup();
    // The same with job providers. A building with a home and a job provider
    // leaves with its home's group only.
    const oxVector<sczCoJobProvider*>& NextJobProviderGroup();

    const oxVector<pesPFJobSearchBuilding>& GetBuildings() const { return m_vBuildings; }

    // The building connectors plugged on a metatrack, in the order of its
    // intermediate metajunctions; a connector plugged twice is listed twice.
    static void s_CollectPluggedBuildings(const smtMetaTrack& track, oxVector<stConnectorBase*>& out);
    // The connector a metajunction lets one enter: its plug's owner, else its own.
    static stConnectorBase* s_EntryConnector(const smtMetaJunction* junction);

private:
    // The first uncollected entry with the component and every later one on
    // the same metatracks, marked collected; their indices in order.
    template <class Has>
    void CollectGroup(Has has, oxVector<u32>& out);

    oxVector<pesPFJobSearchBuilding> m_vBuildings;
    oxVector<sczCoCitizenHome*> m_vpHomeGroup;
    oxVector<sczCoJobProvider*> m_vpJobProviderGroup;
    oxVector<u32> m_vuScratch;
};
