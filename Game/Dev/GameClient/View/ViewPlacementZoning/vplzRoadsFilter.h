#pragma once
// The road filters of the road-map interiors: before a block's inner outline is offset from
// its edges, a filter decides which edges keep their road offset by setting or clearing the
// no-offset flag of their road distances. The base class keeps every edge (STANDARD); none
// answers MIN_CUT. An edge's user data is its road-map element (vplzRoadmapElement*).
#include "oxEnumText.h"
#include "oxVector.h"

class ssfPlanarEdge;
class ssfPlanarMesh;

OX_ENUM(vplzERoadsFilterType, vplzERoadsFilterType_STANDARD = 0, vplzERoadsFilterType_L_CUT = 1,
        vplzERoadsFilterType_MIN_CUT = 2, vplzERoadsFilterType_EMPTY = 3, vplzERoadsFilterType_COUNT = 4)

class vplzRoadsFilter
{
public:
    virtual ~vplzRoadsFilter() = default;
    // The edges of one face in outline order; only road distances are touched, edges without
    // an element are skipped. The mesh and the last argument are not read.
    virtual bool Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh* mesh, void* unused);
    virtual vplzERoadsFilterType GetType() const { return vplzERoadsFilterType_STANDARD; }
    vplzERoadsFilterType& GetType(vplzERoadsFilterType& out) const { return out = GetType(); }

protected:
    // Sets the no-offset flag of every road distance of the edges, or clears it.
    static void SetAllNoOffset(const oxVector<ssfPlanarEdge*>& edges, bool noOffset);
};

// Two adjacent sides keep their offset: the first side, by increasing length, whose
// neighbours differ in length and whose corner with the shorter one turns by more than
// 30 degrees, and that neighbour. Nothing changes when no side qualifies.
class vplzRoadsFilterLCut : public vplzRoadsFilter
{
public:
    bool Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh* mesh, void* unused) override;
    vplzERoadsFilterType GetType() const override { return vplzERoadsFilterType_L_CUT; }
};

// No side keeps its offset.
class vplzRoadsFilterEmpty : public vplzRoadsFilter
{
public:
    bool Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh* mesh, void* unused) override;
    vplzERoadsFilterType GetType() const override { return vplzERoadsFilterType_EMPTY; }
};
