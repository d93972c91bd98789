/*
 * Turns the flag bits of a broadcast into walks over up to three name registries, each reached
 * through its live instance, so no caller has to pass a registry in.
 */
#include "cmNotification.h"

#include "ceComponentManager.h"
#include "cmBaseManager.h"
#include "cmDomainManager.h"
#include "cmNameRegistry.h"

namespace
{
template <class Registry>
void NotifyRegistry(s32 type, s32 param, void* data)
{
    // Without a live registry the broadcast reaches nobody and reports nothing.
    if (Registry* registry = Registry::s_GetInstance())
        for (const auto& entry : *registry)
            entry.second->OnNotify(type, param, data);
}
} // namespace

void cmNotification::SendAll(s32 flags, s32 type, s32 param, void* data)
{
    if (flags & E_NOTIFY_COMPONENT_MANAGERS)
        NotifyRegistry<cmComponentManagerRegistry>(type, param, data);
    if (flags & E_NOTIFY_DOMAIN_MANAGERS)
        NotifyRegistry<cmDomainManagerRegistry>(type, param, data);
    if (flags & E_NOTIFY_MANAGERS)
        NotifyRegistry<cmManagerRegistry>(type, param, data);
}
