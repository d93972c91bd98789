/*
 * Turns a mouse press into a move of the local avatar. Init accepts a left or right press and
 * stores the cursor ray; Execute sets the visitor flag and sends the stored ray through
 * MoveAvatar. There s_PickAlongRay gathers terrain, avatar and display hits into one list sorted
 * by distance, and s_MoveAlong reads it from the front to choose a target. s_MoveAlong compares a
 * ground hit with its direct neighbour, so it depends on that sorting.
 */
#include "vcmCommandCursorAvatar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cbGlobalSettings.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "dsNodeUserData.h"
#include "ggManager.h"
#include "ggWater.h"
#include "ggWaterState.h"
#include "lavAvatarManager.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "mgCamera.h"
#include "mmPrimitives.h"
#include "mmTransform.h"
#include "mpColor.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "vcmCommandText.h"
#include "vcmECommandType.h"
#include "vcmViewReceivers.h"

namespace
{
// The constructor reads this table by index, so the distance setting must stay at entry 0.
constexpr cbSettingDecl kSettings[] = {
    cbSettingDecl::F32(vcmCommandCursorAvatar::s_szMinDistanceToTrackSetting, "1.0"),
};

// Component types the command tells apart.
constexpr s32 kLandscapeComponent = 16;         // DLVCOLANDSCAPE
constexpr s32 kBasePositionType = 26;           // SBCOBASEPOSITION
constexpr s32 kWalkableKinds[] = {1, 2, 0, 41}; // transport line, junction, entity and surface positions

f32 Along(const P3f& origin, const P3f& direction, const P3f& point)
{
    // Projects the point on the ray: from origin (0,0,0) along (0,0,-1), the point (3,4,-10) gives
    // 10. The result is a true distance only for a direction of length 1, and it is negative
    // behind the origin.
    return (point.x - origin.x) * direction.x + (point.y - origin.y) * direction.y + (point.z - origin.z) * direction.z;
}

// The owner record of the node or of the nearest parent that carries one.
const dsNodeUserData* OwnerOf(const sgNode* node)
{
    // A record without an owner does not stop the climb; the search goes on with the parents.
    for (; node; node = node->GetParent())
        if (const auto* record = static_cast<const dsNodeUserData*>(node->GetUserData()))
            if (record->GetOwner())
                return record;
    return nullptr;
}

// The entity a hit's owner is or belongs to; null for other owners.
ceEntity* EntityOf(const vcmCommandCursorAvatar::Hit& hit, s32* componentType)
{
    if (componentType)
        *componentType = -1;
    const dsNodeUserData* owner = hit.m_bTerrain ? nullptr : OwnerOf(hit.m_pNode.Get());
    if (!owner)
        return nullptr;
    // GetOwner is cast by the owner kind alone, so the kind must be tested before each cast. For
    // an entity owner componentType stays -1, which matches no component type.
    if (owner->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
        return static_cast<ceEntity*>(owner->GetOwner());
    if (owner->GetOwnerKind() != dsNodeUserData::eOwner_COMPONENT)
        return nullptr;
    const auto* component = static_cast<const ceComponent*>(owner->GetOwner());
    if (componentType)
        *componentType = component->GetPool() ? component->GetPool()->GetTypeId() : -1;
    return component->GetEntity();
}

bool IsSkipped(const vcmCommandCursorAvatar::Hit& hit)
{
    // Only the direct parent is tested, not the node itself or higher ancestors. A terrain hit has
    // no node and is therefore not skipped.
    const sgNode* parent = hit.m_pNode ? hit.m_pNode->GetParent() : nullptr;
    return parent && (parent->IsClassCompatible(vcmCommandCursorAvatar::s_uSkippedKindA) ||
                      parent->IsClassCompatible(vcmCommandCursorAvatar::s_uSkippedKindB));
}

// Shown water at or above the point covers it.
bool IsUnderWater(const P3f& point)
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const ggWater* water = graphics ? graphics->GetWater() : nullptr;
    const ggWaterStatePtr state = water ? water->GetState() : ggWaterStatePtr();
    // The surface itself counts as covered: water at height 5 covers a point at z 5 but not one at
    // 5.1.
    return state && state->IsPresent() && state->m_fHeight >= point.z;
}

// The local avatar says it cannot go there.
void SayCannotGo(lavAvatarManager& avatars)
{
    const boost::shared_ptr<lavAvatar> local = avatars.GetLocalAvatar();
    if (!local)
        return;
    const mgColor colour(250, 85, 37, 255);
    avatars.ChatText(local->GetDesc().m_strName.c_str(), "", oxUniString(u"I can't go there!"), true, false, &colour);
}
} // namespace

cbSettingTable vcmCommandCursorAvatar::s_GetSettings() { return cbMakeSettingTable(kSettings); }

vcmCommandCursorAvatar::vcmCommandCursorAvatar(ccmCommandDesc* desc) : vcmCommandBase(desc)
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        // Starts from the default, and the member is written only after a successful read, so a
        // missing setting leaves 1.0.
        f32 distance = m_fMinDistanceToTrack;
        if (settings->Read(kSettings[0], distance))
            m_fMinDistanceToTrack = distance;
    }
}

vcmCommandCursorAvatar::~vcmCommandCursorAvatar() = default;

ccmCommand* vcmCommandCursorAvatar::Clone() { return OX_NEW(E_POOL) vcmCommandCursorAvatar(m_pDesc); }

bool vcmCommandCursorAvatar::Init(const oxString* first, const oxString*)
{
    if (!first)
        return false;
    if (vcmEqualsNoCase(first->c_str(), "MouseDownLeft"))
        m_iEvent = vcmECommandEventType_MOUSEDOWNLEFT;
    else if (vcmEqualsNoCase(first->c_str(), "MouseDownRight"))
        m_iEvent = vcmECommandEventType_MOUSEDOWNRIGHT;
    else
        return false;
    // The ray is taken here and not in Execute, so a command that runs later still aims at where
    // the pointer was.
    GetReceivers().GetCursorRay(m_vRayOrigin, m_vRayDirection);
    return true;
}

bool vcmCommandCursorAvatar::Execute()
{
    // m_iEvent is -1 until Init succeeds, so a command that was not set up is refused here.
    if (m_iEvent != vcmECommandEventType_MOUSEDOWNLEFT && m_iEvent != vcmECommandEventType_MOUSEDOWNRIGHT)
        return false;
    if (lavAvatarManager* avatars = lavAvatarManager::s_FindInstance())
        if (const boost::shared_ptr<lavAvatar> local = avatars->GetLocalAvatar())
            local->SetVisitorFlag(m_iEvent == vcmECommandEventType_MOUSEDOWNRIGHT);
    return MoveAvatar();
}

void vcmCommandCursorAvatar::s_PickAlongRay(const P3f& origin, const P3f& direction, std::vector<Hit>& out)
{
    out.clear();
    const mmRay ray(origin, direction);
    // The terrain of the graphics layer's current landscape.
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    P3f ground;
    // A zero direction gives no line to follow, so the terrain is not asked.
    if (landscape && (direction.x != 0.f || direction.y != 0.f || direction.z != 0.f) && landscape->Pick(ray, ground))
    {
        Hit hit;
        hit.m_Position = ground;
        hit.m_fDistance = Along(origin, direction, ground);
        // The node stays null and the normal keeps its default (0,0,1), so s_MoveAlong has to
        // recognise ground by this flag.
        hit.m_bTerrain = true;
        out.push_back(hit);
    }
    // The avatars' actors.
    if (const lavAvatarManager* avatars = lavAvatarManager::s_FindInstance())
    {
        std::vector<dbPickHit> picked;
        avatars->PickAvatars(ray, picked);
        for (const dbPickHit& pick : picked)
        {
            Hit hit;
            hit.m_pNode = pick.m_pNode;
            hit.m_Position = pick.m_Position;
            hit.m_fDistance = pick.m_fDistance;
            // The hit keeps a plain pointer and does not own the actor, so the list is meant for
            // use right after picking. It may be null, which s_MoveAlong tests.
            hit.m_pActor = avatars->FindActorOfNode(pick.m_pNode.Get()).get();
            out.push_back(hit);
        }
    }
    // The display's scene graph.
    const vcmViewContext& context = GetViewContext();
    dbDisplayManager* display =
        context.m_pDisplayManager ? context.m_pDisplayManager : dbDisplayManager::s_FindInstance();
    std::vector<dbPickHit> found;
    if (display && display->Pick(mgRay{origin, direction}, found))
        for (const dbPickHit& pick : found)
        {
            Hit hit;
            hit.m_pNode = pick.m_pNode;
            hit.m_Position = pick.m_Position;
            hit.m_Normal = pick.m_Normal;
            // Recomputed with the formula used for the terrain, so that both kinds of hit sort on
            // the same scale.
            hit.m_fDistance = Along(origin, direction, pick.m_Position);
            out.push_back(hit);
        }
    // At equal distances the insertion order stays: terrain, then avatars, then display. An object
    // exactly on the ground therefore comes after it, where s_MoveAlong looks for it.
    std::stable_sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) { return a.m_fDistance < b.m_fDistance; });
}

bool vcmCommandCursorAvatar::s_MoveAlong(const std::vector<Hit>& hits)
{
    lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    const Hit* taken = nullptr;
    ceEntity* entity = nullptr;
    bool walkable = false;
    P3f target(0.f, 0.f, 0.f);
    for (size_t i = 0; i < hits.size() && !taken; ++i)
    {
        const Hit& hit = hits[i];
        if (IsSkipped(hit))
            continue;
        s32 componentType = -1;
        ceEntity* owner = EntityOf(hit, &componentType);
        // Ground comes in two forms: the terrain pick and a display node owned by a landscape
        // component.
        if (hit.m_bTerrain || (owner && componentType == kLandscapeComponent))
        {
            taken = &hit;
            target = hit.m_Position;
            walkable = !IsUnderWater(hit.m_Position);
            // An object standing on the ground in front takes the click.
            if (i + 1 < hits.size())
            {
                // Only the hit directly after the ground is tried. With terrain at 10 and a
                // building at 10.2 the building is taken, while walkable keeps the ground's answer
                // for the checks below.
                s32 nextType = -1;
                if (ceEntity* next = EntityOf(hits[i + 1], &nextType); next && nextType != kLandscapeComponent)
                {
                    entity = next;
                    taken = &hits[i + 1];
                }
            }
            break;
        }
        if (owner)
        {
            taken = &hit;
            entity = owner;
            break;
        }
        if (hit.m_pActor && avatars)
        {
            mmTransform front;
            // When no place is found in front of the actor, nothing is taken and the loop goes on
            // to the next hit.
            if (avatars->PlaceInFrontOf(hit.m_pActor, front))
            {
                taken = &hit;
                target = front.m_Position;
                walkable = true;
            }
        }
    }
    if (!taken)
        return false;
    if (entity)
    {
        // An entity without a base position is refused silently; the spoken refusal below is for
        // positions that are not walkable.
        auto* position = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionType));
        if (!position)
            return false;
        bool kind = false;
        for (s32 walkableKind : kWalkableKinds)
            kind = kind || position->IsKindOf(walkableKind);
        // Another kind keeps the answer of the ground that led to it, none when hit directly.
        walkable = kind || walkable;
        // The point on the object replaces the ground point found before it.
        target = taken->m_Position;
        // The slope counts only for positions with a collision shape. A normal with z 0.1 is
        // refused, and one with 0.5 or -0.5 passes.
        if (walkable && position->GetCollisionShape() && std::fabs(taken->m_Normal.z) < s_fMinSlope)
            walkable = false;
        if (!walkable)
        {
            if (avatars)
                SayCannotGo(*avatars);
            return false;
        }
    }
    // Reached with false for ground under water with no object behind it; the avatar says nothing
    // in that case.
    if (!walkable)
        return false;
    const boost::shared_ptr<lavAvatar> local = avatars ? avatars->GetLocalAvatar() : boost::shared_ptr<lavAvatar>();
    if (local)
    {
        mmTransform place;
        place.m_Position = target;
        // The new place is set before the visitors' call, so that call runs with the avatar
        // already moved. Without a local avatar both are skipped and the result is still true.
        avatars->SetPRS(local->GetDesc().m_strName.c_str(), place, -1);
        lavAvatar::s_CallSendPRSToVisitors();
    }
    return true;
}

bool vcmCommandCursorAvatar::MoveAvatar() const
{
    std::vector<Hit> hits;
    s_PickAlongRay(m_vRayOrigin, m_vRayDirection, hits);
    return !hits.empty() && s_MoveAlong(hits);
}
