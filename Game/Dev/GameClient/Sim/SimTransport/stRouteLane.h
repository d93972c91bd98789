#pragma once
// The lane a transport line's vehicles run on between two of its stops: a
// metatrack made for one leg (a path of the line) and bound to the line.
// Travellers who ride the line are routed over it, so its load is the
// line's congestion.
#include "smtMetaTrack.h"

class stCoTransportRoute;
class stPath;
class stRouteStop;

class stRouteLane : public smtMetaTrack
{
public:
    // Answered besides the plain metatrack kind.
    static constexpr s32 E_KIND_ROUTE_LANE = 3;

    stRouteLane() = default;
    ~stRouteLane() override = default;

    bool IsKindOf(s32 kind) const override { return kind == E_KIND_ROUTE_LANE || smtMetaTrack::IsKindOf(kind); }
    void Clear() override;
    // Every node of a path on this lane counts, lanes or not.
    void RegisterPathStep(stPath* path, const stPathNode2& node, smtMetaJunction* to) override;
    void UnregisterPath(stPath* path) override;
    // A rider of the lane's line goes from the lane's start to its end for
    // the leg's travel cost; nobody else uses the lane.
    void ExpandSearch(smtMetaJunction* from, u16 labelIndex) override;

    // Keeps the leg and the line; a route lane belongs to no connector.
    void Bind(stPath* path, stCoTransportRoute* route);
    // Moves the ends and brings the paths riding here along.
    void SetEnds(smtMetaJunction* start, smtMetaJunction* end);
    void SetStops(stRouteStop* from, stRouteStop* to)
    {
        m_apStop[0] = from;
        m_apStop[1] = to;
    }
    stRouteStop* GetStop(u32 index) const { return index < 2 ? m_apStop[index] : nullptr; }
    bool HasBothStops() const { return m_apStop[0] && m_apStop[1]; }
    stCoTransportRoute* GetRoute() const { return m_pRoute; }
    stPath* GetPath() const { return m_pPath; }

    // Riders over the line's vehicle capacity, at most 1.
    f32 GetCongestion() const;
    // The line's weight on road traffic; 1 without a line.
    u32 GetTrafficImpact() const;

    // The route lane of route that a node's metatrack is, or null.
    static stRouteLane* s_AsLaneOf(smtMetaTrack* track, const stCoTransportRoute* route);

private:
    stPath* m_pPath = nullptr;
    stCoTransportRoute* m_pRoute = nullptr;
    stRouteStop* m_apStop[2] = {nullptr, nullptr};
};
