// The line prototype a snap point offers, its update on a cursor move, and the
// snap point of a stop that carries a station building.
#include <algorithm>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxVector.h"
#include "sbCoEntityPosition.h"
#include "slvLevelManager.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "vplPlacementState.h"
#include "vplzPlacementSurface.h"
#include "vplzPsMultiLines.h"
#include "vplzSnapPoint.h"
#include "vplzZoneTool.h"

namespace
{
// Only the first group is asked: an empty list, or a first group without prototypes, gives null
// even when later groups have some.
ceEntityPrototype* StationFirstOf(const vplzPsMultiLines::GroupList& list)
{
    if (list.empty() || list.front()->GetPrototypes().empty())
        return nullptr;
    return list.front()->GetPrototypes().front();
}
} // namespace

// With preferOwner the building that owns the connector decides: its own prototype is offered
// again if the parameters contain it, else the first one of the building groups. Without
// preferOwner the connector is not looked at and the first line prototype is the answer.
ceEntityPrototype* vplzSnapPoint::SelectPrototype(const stConnectorPlug* connector, const vplzPsMultiLines* params,
                                                  bool preferOwner)
{
    if (!params)
        return nullptr;
    if (preferOwner)
    {
        // Without building groups the answer is null before the owner is examined.
        const vplzPsMultiLines::GroupList& first = params->GetBuildingGroups(false);
        if (first.empty())
            return nullptr;
        const stConnectorBase* owner = connector ? connector->GetOwner() : nullptr;
        ceEntity* building = owner && owner->IsKindOf(stEConnectorKind_BUILDING) ? owner->GetEntity() : nullptr;
        ceEntityPrototype* prototype = building ? building->GetPrototype() : nullptr;
        if (prototype && params->ContainsPrototype(prototype))
            return prototype;
        return StationFirstOf(first);
    }
    return StationFirstOf(params->GetLineGroups());
}

bool vplzSnapPoint::Update(const vplzPsMultiLines* params, const vplzSnapPoint* previous, const vplzSnapPoint*,
                           bool snapToAngle, bool, bool keepDirection)
{
    // Null parameters are allowed here: the selection then yields a null prototype, and the point
    // is still placed.
    PlaceFromPrevious(SelectPrototype(nullptr, params, false), previous, snapToAngle, keepDirection, nullptr);
    return true;
}

vplzBuildingSnapPoint::~vplzBuildingSnapPoint() { DiscardPreview(); }

// Can be called repeatedly: the member is nulled at the end, so a second call, such as the
// destructor's, returns at once. The preview is withdrawn and destroyed before the surface itself
// is released.
void vplzBuildingSnapPoint::DiscardPreview()
{
    if (!m_pPreview)
        return;
    m_pPreview->Withdraw();
    m_pPreview->Destroy();
    vplzPlacementSurface* surface = m_pPreview;
    vplzReleasePlacementSurface(surface);
    m_pPreview = nullptr;
}

// The z passed in is dropped; the terrain height replaces it, or 0 when there is no level manager.
bool vplzBuildingSnapPoint::SetGroundPosition(const P3f& position)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    const f32 ground = level ? level->GetHeight(position.x, position.y, true) : 0.0f;
    return SetPosition(P3f(position.x, position.y, ground));
}

bool vplzBuildingSnapPoint::ReleaseUnusedPreview()
{
    // The used flag is a claim that lasts for one round: CreatePreview sets it and this call takes
    // it back, so a preview that nobody asked for between two calls is discarded by the second.
    if (!m_bPreviewUsed)
        DiscardPreview();
    m_bPreviewUsed = false;
    return true;
}

vplzPlacementSurface* vplzBuildingSnapPoint::CreatePreview(const vplzPsMultiLines* params, const P3f& from,
                                                           const P3f& to, const P2f& fromDirection,
                                                           const P2f& toDirection, ceEntityPrototype* prototype)
{
    // An existing station preview is handed out whatever the arguments are, and marked as used so
    // that the next ReleaseUnusedPreview spares it.
    if (m_pPreview)
    {
        m_bPreviewUsed = true;
        return m_pPreview;
    }
    return vplzSnapPoint::CreatePreview(params, from, to, fromDirection, toDirection, prototype);
}

bool vplzBuildingSnapPoint::Update(const vplzPsMultiLines* params, const vplzSnapPoint* previous,
                                   const vplzSnapPoint* next, bool snapToAngle, bool lineFlag, bool keepDirection)
{
    // Kept from before the base update, because the station is laid out from this position and not
    // from the one the base leaves behind.
    const P3f before = m_Position;
    vplzSnapPoint::Update(params, previous, next, snapToAngle, lineFlag, keepDirection);
    // The preview of the last move is not carried into this one.
    DiscardPreview();
    auto orientFromConnector = [this]() {
        if (!m_pConnector)
            return;
        m_Direction = m_pConnector->GetDirection();
        // A direction of length 0.01 or less counts as none.
        m_bUnoriented = !(m_Direction.Length() > 0.01f);
    };
    // A point that already has a connector takes its direction from there and needs no station of
    // its own.
    if (m_pConnector || !params)
    {
        orientFromConnector();
        return true;
    }

    // Only the end point of a chain, with a previous but no next point, uses the end list. It
    // falls back to the ordinary list when the end list is empty; a lone point uses the ordinary
    // list.
    const bool last = previous && !next;
    const vplzPsMultiLines::GroupList& endList = params->GetBuildingGroups(true);
    const vplzPsMultiLines::GroupList& list = last && !endList.empty() ? endList : params->GetBuildingGroups(false);
    ceEntityPrototype* station = StationFirstOf(list);
    if (!station)
        return true;

    const vplzSnapPoint* neighbour = previous ? previous : next;
    // The x axis stands in when there is no neighbour, so that the two points given to the preview
    // below still lie 1.0 apart.
    P2f toward(1.0f, 0.0f);
    if (neighbour)
        toward =
            DirectionFromPrevious(P2f(before.x, before.y), P2f(neighbour->GetPosition().x, neighbour->GetPosition().y));
    m_pPreview =
        static_cast<vplzPlacementBuilding*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING, nullptr));
    if (!m_pPreview)
        return true;
    m_pPreview->SetPrototype(station);
    m_pPreview->SetHideInvalid(params->GetHideInvalidBuildings());
    m_pPreview->SetTrySnapToBorder(params->GetTrySnapToBorder());
    m_pPreview->SetSnapToBorderDist(params->GetSnapToBorderDist());
    oxVector<P3f> points;
    points.push_back(before);
    points.push_back(neighbour ? neighbour->GetPosition() : before + P3f(toward.x, toward.y, 0.0f));
    // A station that cannot be placed is no failure of the update: the preview goes, and the point
    // stays as the base placed it.
    if (!m_pPreview->PlaceAlongPoints(points) || !m_pPreview->GetState().GetEntity())
    {
        DiscardPreview();
        return true;
    }

    sbCoEntityPosition* position = m_pPreview->GetPositionComponent();
    stConnectorBase* connector = position ? position->GetConnector() : nullptr;
    if (connector && connector->IsKindOf(stEConnectorKind_BUILDING))
    {
        ceEntityPrototype* line = SelectPrototype(nullptr, params, false);
        stConnectorPlug* best = nullptr;
        // The start value never decides, since the first usable plug is taken whatever its dot.
        // With dots of -0.8 and -0.2 the second wins, though both face away; on equal dots the
        // earlier plug stays.
        f32 bestDot = 0.0f;
        for (u32 i = 0; i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            if (!plug || plug->GetLinkedConnector() || plug->GetLinkedPlug())
                continue;
            // Without a line prototype this test is skipped and each unlinked plug is a candidate.
            if (line && !stConnectorLine::CanConnectPlug(plug, line, 0, true))
                continue;
            const f32 dot = plug->GetDirection().Dot(toward);
            if (!best || dot > bestDot)
            {
                best = plug;
                bestDot = dot;
            }
        }
        if (best)
        {
            // The point moves onto the plug, and the orientation step below then reads the
            // direction from this new connector.
            m_pConnector = best;
            m_bSnapped = true;
            m_Position = best->GetPosition();
        }
    }
    // Has no effect when no plug was found; the direction left by the base update then stands.
    orientFromConnector();
    return true;
}
