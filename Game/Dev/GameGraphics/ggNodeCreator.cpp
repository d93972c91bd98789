/*
 * Turns a class identifier into a new scene node by binary search in a constant table of
 * identifiers and maker functions. The table's order is checked at compile time, and the list of
 * bare identifiers is derived from it, so a new class needs only one row, at its sorted place.
 * Nothing here changes at run time.
 */
#include "ggNodeCreator.h"

#include <algorithm>
#include <iterator>

#include "ggAvatarHead.h"
#include "ggBillboard.h"
#include "ggFundament.h"
#include "ggActorZone.h"
#include "ggKdTree.h"
#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "ggPlanet.h"
#include "ggSurface.h"
#include "ggTextBalloon.h"
#include "ggTree.h"
#include "lndNode.h"
#include "oxMem.h"

namespace
{
// Each instantiation has the same function type, which lets one table hold makers for unrelated
// classes; T needs a default constructor.
template <class T>
sgNode* MakeGameNode()
{
    return OX_NEW(sgNodeAllocator) T();
}

struct GameClassRow
{
    u32 m_uId;
    sgNode* (*m_pfnMake)();
};

// Ascending by identifier.
constexpr GameClassRow kGameClasses[] = {
    {ggEClassID_LANDSCAPE_NODE, &MakeGameNode<lndNode>},
    {ggEClassID_LANDSCAPE_ROOT, &MakeGameNode<lndRoot>},
    {ggEClassID_TREE, &MakeGameNode<ggTree>},
    {ggEClassID_BUILDING, &MakeGameNode<ggBuilding>},
    {ggEClassID_BUILDING_ZONE, &MakeGameNode<ggBuildingZone>},
    {ggEClassID_CHARACTER, &MakeGameNode<ggCharacter>},
    {ggEClassID_LOD_ACTOR, &MakeGameNode<ggLodActor>},
    {ggEClassID_LOD_MESH, &MakeGameNode<ggLodMesh>},
    {ggEClassID_VEHICLE, &MakeGameNode<ggVehicle>},
    {ggEClassID_FURNITURE, &MakeGameNode<ggFurniture>},
    {ggEClassID_KD_TREE, &MakeGameNode<ggKdTree>},
    {ggEClassID_FUNDAMENT, &MakeGameNode<ggFundament>},
    {ggEClassID_SURFACE, &MakeGameNode<ggSurface>},
    {ggEClassID_SURFACE_ROOT, &MakeGameNode<ggSurfaceRoot>},
    {ggEClassID_SURFACE_GROUP, &MakeGameNode<ggSurfaceGroup>},
    {ggEClassID_PLANET, &MakeGameNode<ggPlanet>},
    {ggEClassID_TEXT_BALLOON, &MakeGameNode<ggTextBalloon>},
    {ggEClassID_BILLBOARD, &MakeGameNode<ggBillboard>},
    {ggEClassID_AVATAR_HEAD, &MakeGameNode<ggAvatarHead>},
    {ggEClassID_ACTOR_ZONE, &MakeGameNode<ggActorZone>},
};
constexpr u32 kGameClassCount = (u32)std::size(kGameClasses);

constexpr bool IsGameClassTableAscending()
{
    // Starts at 1 to compare each row with its predecessor; >= also rejects duplicates, of which
    // the search would reach only the first.
    for (u32 i = 1; i < kGameClassCount; ++i)
        if (kGameClasses[i - 1].m_uId >= kGameClasses[i].m_uId)
            return false;
    return true;
}
static_assert(IsGameClassTableAscending(), "the class rows are searched by identifier: keep them ascending");

// A separate array because the rows interleave identifiers with function pointers, while
// s_GetClassIds hands out contiguous u32 values.
struct GameClassIdTable
{
    u32 m_aIds[kGameClassCount];
    constexpr GameClassIdTable() : m_aIds()
    {
        for (u32 i = 0; i < kGameClassCount; ++i)
            m_aIds[i] = kGameClasses[i].m_uId;
    }
};
constexpr GameClassIdTable kGameClassIds;
} // namespace

void ggNodeCreator::Create(sgNodePtr& out, u32 classId)
{
    const GameClassRow* row = std::lower_bound(std::begin(kGameClasses), std::end(kGameClasses), classId,
                                               [](const GameClassRow& r, u32 id) { return r.m_uId < id; });
    // The search stops at the first identifier not below classId: among 10, 20, 30, asking for 25
    // stops at 30 and 35 reaches the end, so both tests are needed, the end first.
    out = (row != std::end(kGameClasses) && row->m_uId == classId) ? sgNodePtr(row->m_pfnMake()) : sgNodePtr();
}

// The array has static storage: the pointer stays valid and the caller must not free it.
const u32* ggNodeCreator::s_GetClassIds(u32& count)
{
    count = kGameClassCount;
    return kGameClassIds.m_aIds;
}
