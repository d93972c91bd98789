#include "lavAvatarManager.h"

#include "ceEntity.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"

namespace
{
const char* const kAvatarChannel = "LIVE";
constexpr s32 kAvatarBasePositionType = 26; // SBCOBASEPOSITION
} // namespace

void lavAvatar::QueueMove(const mmTransform& target)
{
    m_Target = target;
    m_vCommands.push_back(lavAvatarCommand{E_COMMAND_MOVE, -1});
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
    ClearAvatars();
    return cmBaseManager::Exit();
}

boost::shared_ptr<lavAvatar> lavAvatarManager::Create(const lavAvatarDesc& desc, s32)
{
    if (desc.m_strName.IsEmpty())
        return boost::shared_ptr<lavAvatar>();
    boost::shared_ptr<lavAvatar> avatar(new lavAvatar(desc));
    m_mAvatars[desc.m_strName.c_str()] = avatar;
    if (desc.m_bLocal)
        m_pLocalAvatar = avatar;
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

bool lavAvatarManager::GetRandomPlace(mmTransform& out, ceEntity* entity)
{
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kAvatarBasePositionType)) : nullptr;
    stConnectorBuilding* building = position ? position->GetPlug() : nullptr;
    const u32 count = building ? building->GetPlugCount() : 0;
    if (count == 0)
        return false;
    const stConnectorPlug* plug = building->GetPlug(m_Random.Next() % count);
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
