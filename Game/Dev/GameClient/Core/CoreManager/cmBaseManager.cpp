/*
 * Gives managers their default life cycle, name registration and property access. Init marks the
 * manager initialised and registers it under its name, Exit undoes both, and Ignite and Stop only
 * change the state. The state is recorded but not checked, so the order of calls is up to the
 * caller.
 */
#include "cmBaseManager.h"

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"

MP_IMPLEMENT_PROPERTY_SET(cmBaseManager)

void cmBaseManager::s_FillPropertySet(mpPropertySet<cmBaseManager>&) {}

cmBaseManager::cmBaseManager() = default;

// Names the registry directly, because a virtual Unregister called from here would not reach a
// derived override. A class that registers elsewhere must unregister in its own destructor.
cmBaseManager::~cmBaseManager()
{
    // A manager deleted without Exit must not stay reachable by name.
    cmManagerRegistry::s_Unregister(m_sName, this);
    if (m_pPropertySet)
        OX_DELETE(m_pPropertySet);
    m_pPropertySet = nullptr;
}

void cmBaseManager::OnNotify(s32, s32, void*) {}

CM_IMPLEMENT_MANAGER_PROPERTIES(cmBaseManager)

bool cmBaseManager::Init()
{
    m_iState = E_STATE_INITIALISED;
    // A virtual call, so a derived class can choose another registry. The name must be set by now,
    // and must not change before Exit, which unregisters by it.
    Register();
    return true;
}

bool cmBaseManager::Exit()
{
    Unregister();
    m_iState = E_STATE_CREATED;
    return true;
}

bool cmBaseManager::Ignite(const cmIgniteContext&)
{
    m_iState = E_STATE_IGNITED;
    return true;
}

bool cmBaseManager::Stop()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}

bool cmBaseManager::Register() { return cmManagerRegistry::s_Register(m_sName, this); }
bool cmBaseManager::Unregister() { return cmManagerRegistry::s_Unregister(m_sName, this); }

bool cmBaseManager::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

bool cmBaseManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

bool cmBaseManager::CanSave(s32) { return true; }
bool cmBaseManager::Reset(s32) { return true; }
bool cmBaseManager::IsBusy() { return false; }
bool cmBaseManager::ExportToLua(lua_State*, s32) { return false; }

mpPropertyTree& cmBaseManager::GetOwnPropertySet()
{
    if (!m_pPropertySet)
    {
        m_pPropertySet = OX_NEW(38) mpPropertyTree();
        m_pPropertySet->CreateRoot();
    }
    return *m_pPropertySet;
}

void cmBaseManager::CreatePropertyRegistry() { s_GetPropertySet(); }

mpPropertySet<cmBaseManager>* cmBaseManager::GetPropertyRegistry() { return s_GetPropertySet(); }
