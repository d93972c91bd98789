/*
 * Keeps the city's avatars in a table by name and turns requests made by name into commands queued
 * on the avatar found, so a call returns before the avatar has moved or spoken. The commands run
 * later, when the frame connection made in Ignite steps the avatars. The table lives from Init to
 * Exit, and the lookups cope with its absence. The local avatar is also held by a reference of its
 * own, which can outlast its table entry until ClearAvatars drops it. Picking and placement work
 * on the actors that the avatars own.
 */
#include "lavAvatarManager.h"

#include <cmath>

#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnSaynete.h"
#include "mmAABB.h"
#include "mmPrimitives.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "sbCoBasePosition.h"
#include "sgNode.h"
#include "snetNetworkManager.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"

namespace
{
const char* const kAvatarChannel = "LIVE";
constexpr s32 kAvatarBasePositionType = 26; // SBCOBASEPOSITION
// The view states (numbered by the view layer) in which the avatars are updated.
constexpr s32 kStatePlay = 0;
constexpr s32 kStateAvatar = 8;
constexpr s32 kStateVisit = 9;

constexpr cbSettingDecl kSettings[] = {
    cbSettingDecl::F32(lavAvatarManager::s_szMinDistanceToTurnSetting, "5.0"),
};

// The box of the actor's display grown into the box; false without a display.
bool AddActorBox(const lsnActor& actor, mmAABB& box)
{
    // The box starts inside out, lowest corner at the largest float and highest at the most
    // negative, so that it holds no point until it is filled.
    mmAABB own(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    if (!actor.GetBoundingBox(own))
        return false;
    box.AddBox(own);
    return true;
}
} // namespace

cbSettingTable lavAvatarManager::s_GetSettings() { return cbMakeSettingTable(kSettings); }

// Takes an avatar down from whatever stage it has reached. The state is read again after Shutdown,
// so an avatar brought back to the first stage also goes through Destroy, while one whose Init
// failed skips the steps it never reached. Create calls this directly on a half-made avatar;
// afterwards it serves as the deleter of the shared pointer.
void lavAvatarManager::s_DeleteAvatar(lavAvatar* avatar)
{
    if (!avatar)
        return;
    if (avatar->GetInternalState() == clSimpleton::EState_STAGE2)
        avatar->Shutdown();
    if (avatar->GetInternalState() == clSimpleton::EState_STAGE1)
        avatar->Destroy();
    OX_DELETE(avatar);
}

lavAvatarManager::lavAvatarManager() { m_sName = s_szInstanceName; }

lavAvatarManager::~lavAvatarManager()
{
    // The frame callback holds a bare pointer to this manager, so it is cut before anything is
    // torn down.
    m_oFrame.Disconnect();
    ClearAvatars();
}

bool lavAvatarManager::Init()
{
    const bool result = cmBaseManager::Init();
    ClearAvatars();
    m_pCtAvatars = std::make_unique<AvatarTable>();
    return result;
}

bool lavAvatarManager::Exit()
{
    // Stop has normally emptied the table by now. The clearing below runs regardless of the check,
    // and also lets go of the local avatar.
    OX_ASSERT_TEXT(m_pCtAvatars && m_pCtAvatars->empty(), kAvatarChannel, "m_pCtAvatars && m_pCtAvatars->empty()",
                   "[lavAvatarManager] Corruption.");
    ClearAvatars();
    m_pCtAvatars.reset();
    return cmBaseManager::Exit();
}

// Frames are connected only when the base step succeeds; Stop and the destructor undo the
// connection.
bool lavAvatarManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (result)
        m_oFrame.Connect(context, s_iFrameGroup, [this](const cglTimeDesc& time) { FrameUpdate(time); });
    return result;
}

bool lavAvatarManager::Stop()
{
    m_oFrame.Disconnect();
    ClearAvatars();
    return cmBaseManager::Stop();
}

// Type 1 blocks the frames whatever the parameter is. Type 2 unblocks them only for the three
// states above; with another state, say 3, a blocked connection stays blocked.
void lavAvatarManager::OnNotify(s32 type, s32 param, void*)
{
    if (type == 1)
        m_oFrame.Block();
    else if (type == 2 && (param == kStatePlay || param == kStateAvatar || param == kStateVisit))
        m_oFrame.Unblock();
}

void lavAvatarManager::FrameUpdate(const cglTimeDesc& time)
{
    if (!m_pCtAvatars)
        return;
    // A copy: an avatar's scene may reach the manager while the frame walks the table.
    std::vector<boost::shared_ptr<lavAvatar>> avatars;
    avatars.reserve(m_pCtAvatars->size());
    for (const auto& entry : *m_pCtAvatars)
        avatars.push_back(entry.second);
    // The copied pointers keep each avatar alive for the whole pass: one removed meanwhile still
    // gets this frame, and one added waits for the next.
    for (const boost::shared_ptr<lavAvatar>& avatar : avatars)
        avatar->FrameUpdate(time);
}

// No avatar goes through the stream, only the tag.
bool lavAvatarManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

// Makes an avatar and enters it under its name, replacing one already there. The old one stays in
// the table until the new one is fully set up, so a failed Init or Setup leaves it in place.
boost::shared_ptr<lavAvatar> lavAvatarManager::Create(const lavAvatarDesc& desc, s32 stamp)
{
    if (desc.m_strName.IsEmpty() || !m_pCtAvatars)
        return boost::shared_ptr<lavAvatar>();
    lavAvatarDesc own = desc;
    // The caller's local flag is ignored. It is decided below from the nickname, and stays false
    // without a network manager: nickname "Ann" makes an avatar named "ANN" local.
    own.m_bLocal = false;
    // A replaced avatar's target becomes the new one's first move.
    boost::shared_ptr<lavAvatar> previous = FindAvatar(desc.m_strName.c_str());
    const mmTransform previousTarget = previous ? previous->GetTarget() : mmTransform();
    lavAvatar* made = OX_NEW(E_POOL_LIVE) lavAvatar();
    if (!made->Init())
    {
        s_DeleteAvatar(made);
        return boost::shared_ptr<lavAvatar>();
    }
    // The player's nickname (without case) names the local avatar; without a nickname the first
    // avatar made while there is no local one is.
    // The city's network state is the network manager the city made, reached as its instance.
    if (const snetNetworkManager* network = snetNetworkManager::s_FindInstance())
    {
        const oxString& nickname = network->GetNickname();
        own.m_bLocal =
            nickname.IsEmpty() ? !m_pLocalAvatar : oxStringUtil::EqualsNoCase(nickname.c_str(), own.m_strName.c_str());
    }
    if (!made->Setup(own))
    {
        s_DeleteAvatar(made);
        return boost::shared_ptr<lavAvatar>();
    }
    // From here the shared pointer owns the avatar, so no later path may delete it by hand.
    boost::shared_ptr<lavAvatar> avatar(made, &lavAvatarManager::s_DeleteAvatar);
    (*m_pCtAvatars)[own.m_strName] = avatar;
    if (own.m_bLocal)
        m_pLocalAvatar = avatar;
    // SetPRS looks the avatar up by name, so this must follow the table entry or the move would go
    // to the old avatar.
    if (previous)
        SetPRS(desc.m_strName.c_str(), previousTarget, stamp);
    return avatar;
}

bool lavAvatarManager::Destroy(const char* name)
{
    // The search runs only with a table and a non-empty name. Otherwise the iterator is a blank
    // one, and the test below must check those conditions first so that it is never compared.
    auto found = m_pCtAvatars && name && *name ? m_pCtAvatars->find(oxString(name)) : AvatarTable::iterator();
    if (!m_pCtAvatars || !name || !*name || found == m_pCtAvatars->end())
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] Destroy : unknown avatar \"%s\".", name ? name : "");
        return false;
    }
    // The local reference stays: that avatar is no longer updated but is still the local one.
    m_pCtAvatars->erase(found);
    return true;
}

// The stamp is not used: the move is queued with -1.
bool lavAvatarManager::SetPRS(const char* name, const mmTransform& target, s32)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetPRS : unknown avatar \"%s\"", name ? name : "");
        return false;
    }
    avatar->QueueMove(target);
    return true;
}

// The flag is set before the move is queued. An unknown name is passed over here because the call
// below reports it, which keeps it to one error.
bool lavAvatarManager::SetPRS(const char* name, const mmTransform& target, bool instant, s32 stamp)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (avatar)
        avatar->SetInstant(instant);
    return SetPRS(name, target, stamp);
}

// Both names are looked up before giving up, so two unknown names give two errors. True means that
// both avatars exist, not that a move was queued: without a target actor, or when PlaceInFrontOf
// refuses, nothing happens.
bool lavAvatarManager::SetPRSAvatar(const char* name, const char* other, s32)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetPRSAvatar : unknown avatar \"%s\"", name ? name : "");
    boost::shared_ptr<lavAvatar> target = FindAvatar(other);
    if (!target)
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetPRSAvatar : unknown avatar \"%s\"", other ? other : "");
    if (!avatar || !target)
        return false;
    mmTransform place;
    const lsnActorPtr actor = target->GetActor();
    if (actor && PlaceInFrontOf(actor.get(), place))
    {
        avatar->QueuePRS(place, -1);
        // Queueing has already written the new target, so a script that asks GetPRS during this
        // call gets the new place although the move has not run.
        lavAvatar::s_CallSendPRSToVisitors();
    }
    return true;
}

bool lavAvatarManager::SetMotion(const char* name, const char* motion, bool loop, s32)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetMotion : unknown avatar \"%s\"", name ? name : "");
        return false;
    }
    avatar->QueueMotion(motion ? motion : "", loop, -1);
    return true;
}

// Unlike SetMotion, this hands the caller's stamp on to the queue. A null path becomes an empty
// one.
bool lavAvatarManager::SetSaynete(const char* name, const char* path, ceEntity* place, s32 stamp)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetSaynete : unknown avatar \"%s\"", name ? name : "");
        return false;
    }
    avatar->QueueSaynete(path ? path : "", place, stamp);
    return true;
}

bool lavAvatarManager::AvatarSetDescription(const char* name, const char* description)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] AvatarSetDescription : unknown avatar \"%s\"", name ? name : "");
        return false;
    }
    avatar->SetDescription(description ? description : "");
    return true;
}

// Fails without logging. A null or empty second name means nobody to face, but a name that is
// given and not found refuses the whole line.
bool lavAvatarManager::ChatText(const char* name, const char* other, const oxUniString& text, bool chat, bool red,
                                const mgColor* color)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
        return false;
    boost::shared_ptr<lavAvatar> faceTarget;
    if (other && *other)
    {
        faceTarget = FindAvatar(other);
        if (!faceTarget)
            return false;
    }
    avatar->QueueChat(faceTarget, text, chat, red, color);
    return true;
}

// Only the position is written; the caller's rotation stays, and on failure nothing in the
// transform changes.
bool lavAvatarManager::GetRandomPlace(mmTransform& out, ceEntity* entity)
{
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kAvatarBasePositionType)) : nullptr;
    stConnectorBuilding* building = position ? position->GetPlug() : nullptr;
    const u32 count = building ? building->GetPlugCount() : 0;
    // This also protects the modulo below from a zero divisor. With 5 connectors, a draw of 17
    // picks index 2.
    if (count == 0)
        return false;
    // The live layer's generator draws the connector; the manager's own one
    // stands in while there is no live controller.
    const u32 index =
        lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomInt(count) : m_Random.Next() % count;
    const stConnectorPlug* plug = building->GetPlug(index);
    if (!plug)
        return false;
    out.m_Position = plug->GetPosition();
    return true;
}

// Gives the place the avatar was last sent to, which its actor may not have reached yet. An
// unknown name gives a default transform.
mmTransform lavAvatarManager::GetPRS(const char* name)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] GetPRS : unknown avatar \"%s\"", name ? name : "");
        return mmTransform();
    }
    return avatar->GetTarget();
}

// A miss gives an empty pointer and no log entry, leaving the report to the caller.
boost::shared_ptr<lavAvatar> lavAvatarManager::FindAvatar(const char* name) const
{
    if (!m_pCtAvatars || !name || !*name)
        return boost::shared_ptr<lavAvatar>();
    auto found = m_pCtAvatars->find(oxString(name));
    return found != m_pCtAvatars->end() ? found->second : boost::shared_ptr<lavAvatar>();
}

void lavAvatarManager::ClearAvatars()
{
    m_pLocalAvatar.reset();
    if (!m_pCtAvatars)
        return;
    // Scenes are stopped explicitly because an avatar also held elsewhere survives the clearing of
    // the table.
    for (auto& entry : *m_pCtAvatars)
        entry.second->StopSaynete();
    m_pCtAvatars->clear();
}

// Compares addresses across the table, so the actor of an avatar already removed from it is not
// recognised, even if that avatar is still the local one.
bool lavAvatarManager::IsAvatarActor(const lsnActor* actor) const
{
    if (!actor || !m_pCtAvatars)
        return false;
    for (const auto& entry : *m_pCtAvatars)
        if (entry.second->GetActor().get() == actor)
            return true;
    return false;
}

lsnActorPtr lavAvatarManager::FindActorOfNode(const sgNode* node) const
{
    // Without the null check, a null node would match an actor that has no node.
    if (!node || !m_pCtAvatars)
        return lsnActorPtr();
    for (const auto& entry : *m_pCtAvatars)
        if (const lsnActorPtr actor = entry.second->GetActor(); actor && actor->GetNode().Get() == node)
            return actor;
    return lsnActorPtr();
}

// Works out a spot ahead of the actor, turned to face it. It needs a local avatar, though that
// avatar may lack an actor. Pedestrians count only when they belong to an avatar in the table. The
// result is untouched on failure.
bool lavAvatarManager::PlaceInFrontOf(const lsnActor* actor, mmTransform& out) const
{
    const lsnActorPtr local = m_pLocalAvatar ? m_pLocalAvatar->GetActor() : lsnActorPtr();
    if (!m_pLocalAvatar || !actor)
        return false;
    if (!actor->IsKindOf(lsnEActorClass_AVATAR) &&
        !(actor->IsKindOf(lsnEActorClass_PEDESTRIAN) && IsAvatarActor(actor)))
        return false;
    const P3f& at = actor->GetPosition();
    const P3f& angles = actor->GetRotation();
    // A zero rotation faces along negative y, hence the quarter turn: heading -90 degrees gives
    // the direction (0, -1).
    const f32 heading = angles.z - 1.57079632679489661923f;
    f32 u = std::cos(heading), v = std::sin(heading);
    const f32 length = std::sqrt(u * u + v * v);
    if (length > 0.f)
    {
        u /= length;
        v /= length;
    }
    mmAABB box(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    AddActorBox(*actor, box);
    // This radius must be taken before the local actor's box is merged into the same box.
    const f32 own = box.IsEmpty() ? 0.f : box.GetRadius();
    if (local)
        AddActorBox(*local, box);
    const f32 both = box.IsEmpty() ? 0.f : box.GetRadius();
    // The gap is the actor's radius plus that of the box around both actors. With 0.5 and 0.7 it
    // is 1.2, so an actor at (10, 20) with zero rotation gives (10, 18.8). Without a local actor
    // both radii are equal.
    const f32 d = own + both;
    out.m_Position.Set(at.x + d * u, at.y + d * v, at.z);
    // The half turn makes the newcomer look back at the actor. The angle is not wrapped, so it can
    // exceed a full turn.
    out.SetEulerAngles(P3f(angles.x, angles.y, angles.z + 3.14159265358979323846f));
    return true;
}

// Hits are appended in table order, not by distance, and earlier results are kept. The return
// value counts only the hits added here.
s32 lavAvatarManager::PickAvatars(const mmRay& ray, std::vector<dbPickHit>& results) const
{
    if (!m_pCtAvatars)
        return 0;
    s32 added = 0;
    for (const auto& entry : *m_pCtAvatars)
    {
        const lavAvatar& avatar = *entry.second;
        const lsnActorPtr actor = avatar.GetActor();
        P3f hit;
        if (!actor || !avatar.RayTest(ray, hit))
            continue;
        dbPickHit record;
        record.m_pNode = actor->GetNode();
        record.m_Position = hit;
        const P3f along(hit.x - ray.origin.x, hit.y - ray.origin.y, hit.z - ray.origin.z);
        // The offset is projected onto the ray direction, which equals the distance only for a
        // direction of length one: a hit 4 away gives 4, but 8 if the direction has length 2.
        record.m_fDistance = along.x * ray.direction.x + along.y * ray.direction.y + along.z * ray.direction.z;
        results.push_back(record);
        ++added;
    }
    return added;
}
