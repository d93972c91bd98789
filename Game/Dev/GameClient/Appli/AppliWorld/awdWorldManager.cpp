#include "awdWorldManager.h"

#include <cstdint>

#include "oxLog.h"

namespace
{
enum : s32
{
    E_NOTIFY_SCENE_CREATED = 4,
    E_NOTIFY_SCENE_DESTROY_PRE = 5,
    E_NOTIFY_SCENE_DESTROY_POST = 6,
};
} // namespace

awdWorldManager::awdWorldManager()
{
}

awdWorldManager::~awdWorldManager()
{
}

bool awdWorldManager::Init() { return cmBaseManager::Init(); }
bool awdWorldManager::Exit() { return cmBaseManager::Exit(); }
bool awdWorldManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }

bool awdWorldManager::Stop()
{
    cmBaseManager::Stop();
    return true;
}

bool awdWorldManager::CanSave(s32 sceneId)
{
    // The owned managers' results travel with the notification; none exist yet.
    const bool created = true;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_CREATED, sceneId,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(created)));
    return true;
}

bool awdWorldManager::Reset(s32 sceneId)
{
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_PRE, sceneId, nullptr);
    const bool result = true; // the owned managers' destruction steps join here
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_POST, sceneId, nullptr);
    return result;
}
