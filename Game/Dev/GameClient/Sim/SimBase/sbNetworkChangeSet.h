#pragma once
// The changes callers want made to the road network, kept until the transport
// manager's network update applies them, and the area those changes touch.
#include <memory>

#include "mmAABB.h"
#include "oxVector.h"

class ceEntity;
class ceEntityPrototype;
class ctTag;
class sltLayoutMarker;
class stCoTransportLine;

// A route attachment to carry over to the line pieces that replace its line.
struct sbRouteRecord
{
    s32 m_iSection = 0;
    stCoTransportLine* m_pLine = nullptr;
    ctTag* m_pFirstTag = nullptr;
    ctTag* m_pSecondTag = nullptr;
    std::shared_ptr<sltLayoutMarker> m_pAttachment;
    ceEntity* m_pRouteEntity = nullptr;
    ceEntity* m_pStopEntity = nullptr;
};

// Keeps primary sections 0 to a - 1 (a not 0), or drops those before b (a 0).
struct sbTrimRecord
{
    ceEntity* m_pLine = nullptr;
    s32 m_iA = 0;
    s32 m_iB = 0;
};

// A 2D box; the empty one runs from the largest float down to its negative.
struct sbChangeArea
{
    f32 m_fMinX;
    f32 m_fMinY;
    f32 m_fMaxX;
    f32 m_fMaxY;
    sbChangeArea() { Clear(); }
    void Clear();
    bool IsEmpty() const { return m_fMinX > m_fMaxX || m_fMinY > m_fMaxY; }
};

class sbNetworkChangeSet
{
public:
    // Merged boxes stay within this extent on both axes, and within the
    // narrow extent on at least one.
    static constexpr f32 E_SPLIT_BOX_WIDE = 200.0f;
    static constexpr f32 E_SPLIT_BOX_NARROW = 100.0f;

    // No line, trim, route record or route handle is waiting.
    bool IsEmpty() const;
    // Clears every list, the new prototypes and the split boxes, empties the
    // area and clears the split request.
    void Reset();

    void AddPlacedLine(ceEntity* line);
    // A placed line given up before the update (a preview taken back): it is no
    // longer placed; nothing for a line that is not listed.
    void RemovePlacedLine(ceEntity* line);
    void AddRemovedLine(ceEntity* line);
    // The line once; its new prototype in the same order.
    void AddPrototypeChange(ceEntity* line, ceEntityPrototype* prototype);
    void AddRefreshedLine(ceEntity* line) { m_vpRefreshedLines.push_back(line); }
    void AddTrim(const sbTrimRecord& trim) { m_vTrims.push_back(trim); }
    void AddRouteRecord(const sbRouteRecord& record) { m_vRouteRecords.push_back(record); }
    void AddRouteHandle(const std::weak_ptr<sltLayoutMarker>& handle) { m_vRouteHandles.push_back(handle); }
    void SetSplitMode(bool split) { m_bSplitRequest = split; }

    // The union of the bounds, widened by the margin, becomes the area; none
    // (or only empty ones) leave it empty.
    void ComputeArea(const oxVector<mmAABB>& bounds, f32 margin);
    // Bounds merge into the last box while it stays small enough; each closed
    // box, and the last, is widened by the margin. No bounds: one empty box.
    void ComputeSplitBoxes(const oxVector<mmAABB>& bounds, f32 margin);

    oxVector<sbRouteRecord> m_vRouteRecords;
    oxVector<std::weak_ptr<sltLayoutMarker>> m_vRouteHandles;
    oxVector<ceEntityPrototype*> m_vpNewPrototypes;
    oxVector<ceEntity*> m_vpPlacedLines;
    oxVector<ceEntity*> m_vpRemovedLines;
    oxVector<ceEntity*> m_vpPrototypeChangeLines;
    oxVector<ceEntity*> m_vpRefreshedLines;
    oxVector<sbTrimRecord> m_vTrims;
    sbChangeArea m_oArea;
    oxVector<mmAABB> m_vSplitBoxes;
    bool m_bSplitRequest = false;
};
