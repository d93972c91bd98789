/*
 * Carries the objects made by a plug-in module through four steps: Register runs Init, Start joins
 * the object to its owner or registry, Stop takes it out, and Unregister runs Exit and frees it.
 * Entity patterns own no object, so they act in Start and Stop alone. Owners and registries are
 * looked up again at each step instead of being kept, and a missing one makes that step answer
 * false. An object must have left its owner through Stop before Unregister frees it, or the owner
 * would keep a dangling pointer.
 */
#include "apPluginRegister.h"

#include <string>

#include "aenComponentFactory.h"
#include "aenEntityManager.h"
#include "amaMainController.h"
#include "awdDomainController.h"
#include "ceComponentPool.h"
#include "cePrototypeSection.h"
#include "cmDomainManager.h"
#include "oxMem.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

namespace
{
// Rebuilds the description's names in the list type the entity manager takes. Order and duplicates
// are kept, and an empty vector gives an empty list.
aenEntityManager::NameList ToNameList(const std::vector<oxFixedString>& names)
{
    aenEntityManager::NameList list;
    list.reserve(names.size());
    for (const oxFixedString& name : names)
        list.emplace_back(name.c_str());
    return list;
}

// The factory is reached through the entity manager, so null means that either of the two is
// absent.
aenComponentFactory* FindComponentFactory()
{
    aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    return entities ? entities->GetComponentFactory() : nullptr;
}

// The transport route manager's own kind of a gem of routes, when it is one.
stGemRouteManager* AsRouteGem(sgmGemManager* gem)
{
    // The type flag is asked first and the cast then confirms the class, so a gem that claims the
    // route type without being a stGemRouteManager gives null. The gem itself must not be null.
    return gem->IsGemType(sgmGemManager::E_GEM_TYPE_ROUTE) ? dynamic_cast<stGemRouteManager*>(gem) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// apPluginRegister

const cmIgniteContext& apPluginRegister::s_GetIgniteContext()
{
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller reads it.
    static const cmIgniteContext s_None;
    amaMainController* controller = amaMainController::s_FindInstance();
    return controller ? controller->GetIgniteContext() : s_None;
}

cmDomainManager* apPluginRegister::s_FindOwner(const oxFixedString& name)
{
    awdDomainController* domains = awdDomainController::s_FindInstance();
    if (!domains)
        return nullptr;
    // A manager found under that name that is not a domain manager gives null, the same answer as
    // an unknown name.
    return dynamic_cast<cmDomainManager*>(domains->FindManager(name.c_str()));
}

// ---------------------------------------------------------------------------
// Managers and component managers

cmBaseManager* apPluginManagerRegister::GetObject() const { return static_cast<cmBaseManager*>(m_Desc.m_pObject); }

cmBaseManager* apPluginComponentManagerRegister::GetObject() const
{
    // The pointer was stored as a ceComponentManager, so it is cast back to that type first and
    // then to the base. Casting the void pointer straight to cmBaseManager would skip any address
    // adjustment between the two classes.
    return static_cast<cmBaseManager*>(GetComponentManager());
}

bool apPluginManagerRegister::Register()
{
    cmBaseManager* object = GetObject();
    // A class whose entry point made nothing, or whose Init answers false, stays unbound.
    if (!object)
        return false;
    // When Init answers false the object is kept here; Unregister is still what ends and frees it.
    return object->Init();
}

bool apPluginManagerRegister::Unregister()
{
    if (cmBaseManager* object = GetObject())
    {
        object->Exit();
        OX_DELETE(object);
        // Cleared so that a second Unregister, or a late Start or Stop, finds no object instead of
        // a freed one.
        m_Desc.m_pObject = nullptr;
    }
    return true;
}

bool apPluginManagerRegister::Start()
{
    cmBaseManager* object = GetObject();
    if (!object)
        return false;
    cmDomainManager* owner = s_FindOwner(m_Desc.m_Name);
    if (!owner)
        return false;
    // The object joins its owner before it is ignited, so it is already listed while its Ignite
    // runs. Attach is virtual: a component manager goes to the owner's other list here. Ignite's
    // answer does not change the result.
    Attach(*owner);
    object->Ignite(s_GetIgniteContext());
    return true;
}

bool apPluginManagerRegister::Stop()
{
    // The object is stopped even when its owner can no longer be found; false then tells that
    // nothing was detached.
    if (cmBaseManager* object = GetObject())
        object->Stop();
    cmDomainManager* owner = s_FindOwner(m_Desc.m_Name);
    if (!owner)
        return false;
    Detach(*owner);
    return true;
}

void apPluginManagerRegister::Attach(cmDomainManager& owner) { owner.AddManager(GetObject()); }
void apPluginManagerRegister::Detach(cmDomainManager& owner) { owner.RemoveManager(GetObject()); }

void apPluginComponentManagerRegister::Attach(cmDomainManager& owner)
{
    owner.AddComponentManager(GetComponentManager());
}

void apPluginComponentManagerRegister::Detach(cmDomainManager& owner)
{
    owner.RemoveComponentManager(GetComponentManager());
}

// ---------------------------------------------------------------------------
// Gem managers

bool apPluginGemManagerRegister::Register()
{
    if (!m_pGemManager)
        return false;
    return m_pGemManager->Init();
}

bool apPluginGemManagerRegister::Unregister()
{
    if (m_pGemManager)
    {
        m_pGemManager->Exit();
        OX_DELETE(m_pGemManager);
        // GetDesc hands out the address of this very pointer, so clearing it also empties what the
        // module filled.
        m_pGemManager = nullptr;
    }
    return true;
}

bool apPluginGemManagerRegister::Start()
{
    if (!m_pGemManager)
        return false;
    sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    if (!gems)
        return false;
    gems->RegisterGemManager(m_pGemManager);
    // Being a gem of routes adds a second registration. Without a transport route manager this
    // part is passed over and Start still succeeds.
    if (stGemRouteManager* routeGem = AsRouteGem(m_pGemManager))
        if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
            routes->AddGemRouteManager(routeGem);
    m_pGemManager->Ignite(s_GetIgniteContext());
    return true;
}

bool apPluginGemManagerRegister::Stop()
{
    // Stop undoes Start in reverse: stop the gem, take it from the route manager, then from the
    // city gems manager.
    if (m_pGemManager)
        m_pGemManager->Stop();
    sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    if (!gems)
        return false;
    if (m_pGemManager)
    {
        if (stGemRouteManager* routeGem = AsRouteGem(m_pGemManager))
            if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
                routes->RemoveGemRouteManager(routeGem);
        gems->UnregisterGemManager(m_pGemManager);
    }
    // True also when there is no gem manager, as long as the city gems manager exists.
    return true;
}

// ---------------------------------------------------------------------------
// Component pools

bool apPluginComponentPoolRegister::Register()
{
    ceComponentPool* pool = GetPool();
    if (!pool)
        return false;
    return pool->Init();
}

bool apPluginComponentPoolRegister::Unregister()
{
    if (ceComponentPool* pool = GetPool())
    {
        pool->Exit();
        OX_DELETE(pool);
        m_Desc.m_pObject = nullptr;
    }
    return true;
}

bool apPluginComponentPoolRegister::Start()
{
    ceComponentPool* pool = GetPool();
    aenComponentFactory* factory = FindComponentFactory();
    if (!pool || !factory)
        return false;
    // The pool is registered together with its component manager's name, and the factory's answer
    // becomes the result of Start.
    return factory->RegisterPluginPool(pool, m_Desc.m_Name.c_str());
}

bool apPluginComponentPoolRegister::Stop()
{
    aenComponentFactory* factory = FindComponentFactory();
    return factory && factory->UnregisterPluginPool(GetPool());
}

// ---------------------------------------------------------------------------
// Prototype-section pools

bool apPluginPrototypeSectionPoolRegister::Register()
{
    cePrototypeSectionPool* pool = GetPool();
    // Without a pool the && ends early, so Init is not called on null.
    return pool && pool->Init();
}

bool apPluginPrototypeSectionPoolRegister::Unregister()
{
    if (cePrototypeSectionPool* pool = GetPool())
    {
        pool->Exit();
        OX_DELETE(pool);
        m_Desc.m_pObject = nullptr;
    }
    return true;
}

bool apPluginPrototypeSectionPoolRegister::Start()
{
    cePrototypeSectionPool* pool = GetPool();
    aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    if (!pool || !entities)
        return false;
    // Same form as a component pool, but the name passed along is the section's and the registry
    // is the entity manager.
    return entities->AddPrototypeSectionPool(pool, m_Desc.m_Name.c_str());
}

bool apPluginPrototypeSectionPoolRegister::Stop()
{
    aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    return entities && entities->RemovePrototypeSectionPool(GetPool());
}

// ---------------------------------------------------------------------------
// Entity patterns

bool apPluginEntityPatternRegister::Start()
{
    aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    if (!entities)
        return false;
    const aenEntityManager::NameList mandatory = ToNameList(m_Desc.m_vComponents);
    const aenEntityManager::NameList optional = ToNameList(m_Desc.m_vOptionalComponents);
    // The flag picks the call and Stop must read the same value to undo it. Extending P with
    // mandatory {A} and optional {B} calls ExtendEntityPattern(P, {A}, {B}) here and
    // ReduceEntityPattern(P, {A}, {B}) in Stop.
    if (m_Desc.m_bExtend)
        return entities->ExtendEntityPattern(m_Desc.m_Name.c_str(), mandatory, optional);
    return entities->AddEntityPattern(m_Desc.m_Name.c_str(), mandatory, optional);
}

bool apPluginEntityPatternRegister::Stop()
{
    aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    if (!entities)
        return false;
    if (m_Desc.m_bExtend)
        return entities->ReduceEntityPattern(m_Desc.m_Name.c_str(), ToNameList(m_Desc.m_vComponents),
                                             ToNameList(m_Desc.m_vOptionalComponents));
    // A pattern added whole is taken away by its name alone, so the component lists are not
    // needed.
    return entities->RemoveEntityPattern(m_Desc.m_Name.c_str());
}
