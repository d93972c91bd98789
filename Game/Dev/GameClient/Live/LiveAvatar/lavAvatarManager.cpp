#include "lavAvatarManager.h"

#include "cbSave.h"
#include "ceEntity.h"
#include "lmdLiveRandom.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"

namespace
{
const char* const kAvatarChannel = "LIVE";
constexpr s32 kAvatarBasePositionType = 26; // SBCOBASEPOSITION
} // namespace

void lavAvatar::QueuePRS(const mmTransform& target, s32 stamp)
{
    m_Target = target;
    m_vCommands.push_back(lavAvatarCommand{E_COMMAND_MOVE, stamp});
}

void lavAvatar::QueueMotion(const oxString& motion, bool loop, s32 stamp)
{
    m_strMotion = motion;
    m_bLoop = loop;
    m_vCommands.push_back(lavAvatarCommand{E_COMMAND_MOTION, stamp});
}

void lavAvatar::QueueSaynete(const oxString& path, ceEntity* place, s32 stamp)
{
    m_pPendingPlace = place ? place : m_pPlace;
    m_strSaynetePath = path;
    m_vCommands.push_back(lavAvatarCommand{E_COMMAND_SAYNETE, stamp});
}

void lavAvatar::QueueChat(const boost::shared_ptr<lavAvatar>& faceTarget, const oxUniString& text, bool chat, bool red,
                          const mgColor* color)
{
    m_pFaceTarget = faceTarget;
    m_strChatText = text;
    m_bChat = chat;
    m_bRed = red;
    m_ChatColor = color ? *color : mgColor(255, 255, 255, 255);
    m_vCommands.push_back(lavAvatarCommand{E_COMMAND_CHAT, -1});
}

lavAvatarManager::lavAvatarManager() { m_sName = s_szInstanceName; }

lavAvatarManager::~lavAvatarManager() { ClearAvatars(); }

bool lavAvatarManager::Init()
{
    const bool result = cmBaseManager::Init();
    ClearAvatars();
    return result;
}

bool lavAvatarManager::Exit()
{
    OX_ASSERT_TEXT(m_mAvatars.empty(), kAvatarChannel, "m_pCtAvatars && m_pCtAvatars->empty()",
                   "[lavAvatarManager] Corruption.");
    ClearAvatars();
    return cmBaseManager::Exit();
}

bool lavAvatarManager::Stop()
{
    ClearAvatars();
    return cmBaseManager::Stop();
}

bool lavAvatarManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

boost::shared_ptr<lavAvatar> lavAvatarManager::Create(const lavAvatarDesc& desc, s32 stamp)
{
    if (desc.m_strName.IsEmpty())
        return boost::shared_ptr<lavAvatar>();
    // A replaced avatar's target becomes the new one's first move.
    boost::shared_ptr<lavAvatar> previous = FindAvatar(desc.m_strName.c_str());
    const mmTransform previousTarget = previous ? previous->GetTarget() : mmTransform();
    boost::shared_ptr<lavAvatar> avatar(new lavAvatar(desc));
    m_mAvatars[desc.m_strName.c_str()] = avatar;
    if (desc.m_bLocal)
        m_pLocalAvatar = avatar;
    if (previous)
        SetPRS(desc.m_strName.c_str(), previousTarget, stamp);
    return avatar;
}

bool lavAvatarManager::Destroy(const char* name)
{
    auto found = m_mAvatars.find(name ? name : "");
    if (found == m_mAvatars.end())
    {
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] Destroy : unknown avatar \"%s\".", name ? name : "");
        return false;
    }
    if (m_pLocalAvatar == found->second)
        m_pLocalAvatar.reset();
    m_mAvatars.erase(found);
    return true;
}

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

bool lavAvatarManager::SetPRS(const char* name, const mmTransform& target, bool instant, s32 stamp)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (avatar)
        avatar->SetInstant(instant);
    return SetPRS(name, target, stamp);
}

bool lavAvatarManager::SetPRSAvatar(const char* name, const char* other, s32)
{
    boost::shared_ptr<lavAvatar> avatar = FindAvatar(name);
    if (!avatar)
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetPRSAvatar : unknown avatar \"%s\"", name ? name : "");
    boost::shared_ptr<lavAvatar> target = FindAvatar(other);
    if (!target)
        OX_ERROR(kAvatarChannel, "[lavAvatarManager] SetPRSAvatar : unknown avatar \"%s\"", other ? other : "");
    // The place in front of the other avatar comes from its actor: without
    // actors there is no such place and no move is queued.
    return avatar && target;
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

bool lavAvatarManager::GetRandomPlace(mmTransform& out, ceEntity* entity)
{
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kAvatarBasePositionType)) : nullptr;
    stConnectorBuilding* building = position ? position->GetPlug() : nullptr;
    const u32 count = building ? building->GetPlugCount() : 0;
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

boost::shared_ptr<lavAvatar> lavAvatarManager::FindAvatar(const char* name) const
{
    auto found = m_mAvatars.find(name ? name : "");
    return found != m_mAvatars.end() ? found->second : boost::shared_ptr<lavAvatar>();
}

void lavAvatarManager::ClearAvatars()
{
    m_pLocalAvatar.reset();
    m_mAvatars.clear();
}
