#pragma once
// The caller's description of one search of the traffic graph; the search
// writes its results back into it.
#include <functional>

#include "oxVector.h"
#include "stPFCrossingCost.h"
#include "stPFMetaNode.h"
#include "stPFMetaValue.h"

class smtMetaJunction;
class smtMetaTrack;
class stConnectorBase;
class stPathfinder;
struct stCompressedPathNode;

// One offer of a search to a metajunction, as a label observer is told it:
// the junction, the offered label's cost, metatrack and predecessor, the cost
// the predecessor's label had when the offer was made (the offered cost
// without a predecessor or label), and whether the label was stored; beside
// them the owners of the junction and of the predecessor, so that a reader
// of the log finds them without reading the junctions. An offer the search
// made over one of its compact adjacency entries names that entry: its index
// and the path finder's count of those entries' lists
// (stPathfinder::s_GetCompactEpoch) when it was made; an index stands for
// the same junction, metatrack and far junction while that count holds.
struct stPFOffer
{
    static constexpr u32 E_NO_EDGE = 0xFFFFFFFFu;

    smtMetaJunction* m_pJunction = nullptr;
    smtMetaJunction* m_pFrom = nullptr;
    smtMetaTrack* m_pTrack = nullptr;
    stConnectorBase* m_pOwner = nullptr;
    stConnectorBase* m_pFromOwner = nullptr;
    f32 m_fCost = 0.0f;
    f32 m_fFromCost = 0.0f;
    u32 m_uEdge = E_NO_EDGE;
    u32 m_uEdgeEpoch = 0;
    bool m_bStored = false;
};

class stPFSearchParams
{
public:
    using IsDestinationFn = std::function<bool(stConnectorBase*, stPathfinder*, void*)>;
    using AcceptDestinationFn = std::function<bool(smtMetaJunction*, u16, stPathfinder*, void*)>;
    using OnLabelFn = std::function<void(smtMetaJunction*, const stPFMetaValue&, bool)>;
    using CrossingCostFn = std::function<bool(smtMetaTrack*, f32, f32, u16, bool, u32, u32, stPFCrossingCost&)>;

    static constexpr f32 E_DEFAULT_MAX_COST = 300.0f;

    bool IsVehicleAllowed(u32 vehicleType) const;
    bool HasSource() const
    {
        return m_pSrcConnector || !m_vpSrcConnectors.empty() || m_pSrcJunction || !m_vpSrcJunctions.empty();
    }

    f32 m_fMaxCost = E_DEFAULT_MAX_COST;
    oxVector<f32> m_vfMaxTimeByVehicle;
    void* m_pContext = nullptr;
    u16 m_uResultIndex = stPFMetaNode::E_NO_INDEX;
    bool m_bAllowLoops = false;
    bool m_bStopAtEndPoints = false;
    bool m_bExplore = false;
    bool m_bCostOrdered = true;
    bool m_bIterative = false;
    oxVector<u32> m_vuStartVehicles;
    oxVector<u32> m_vuAllowedVehicles;
    f32 m_fStartCost = 0.0f;
    u32 m_uTrackMask = 0xFFFFFFFFu;
    IsDestinationFn m_IsDestination;
    stConnectorBase* m_pSrcConnector = nullptr;
    stConnectorBase* m_pDstConnector = nullptr;
    oxVector<stConnectorBase*> m_vpSrcConnectors;
    const oxVector<stCompressedPathNode>* m_pRestoreWaypoints = nullptr;
    bool m_bKeepLowestBest = true;
    AcceptDestinationFn m_AcceptDestination;
    OnLabelFn m_OnLabel;
    // With a list given, every offer a label observer is told of is appended
    // to it, in the order made; unlike an observer, the list leaves the search
    // on its direct step.
    oxVector<stPFOffer>* m_pOffers = nullptr;
    CrossingCostFn m_CrossingCost;
    smtMetaJunction* m_pSrcJunction = nullptr;
    smtMetaJunction* m_pDstJunction = nullptr;
    oxVector<smtMetaJunction*> m_vpSrcJunctions;
    oxVector<stPFMetaNode>* m_pResults = nullptr;
    const oxVector<smtMetaJunction*>* m_pDestinationJunctions = nullptr;
};
