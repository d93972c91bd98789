/*
 * Every area the manager creates ends up in one list, and leaving that list is what frees it.
 * AddArea asks the area factory for an object and keeps it only if its Create succeeds;
 * DestroyArea reverses this for a single area, while Exit and the destructor empty the whole list.
 * Notifications about loading and saving are passed on to the areas in list order. Ignite also
 * puts the manager into the script state, so the script manager must exist by then if scripts are
 * to see it.
 */
#include "spAreaManager.h"

#include <algorithm>

#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxMem.h"

spAreaManager::spAreaManager() { m_sName = "spAreaManager"; }

spAreaManager::~spAreaManager()
{
    // Exit normally empties the list; a manager freed without it still frees its areas.
    for (spArea* area : m_vAreas)
        OX_DELETE(area);
}

bool spAreaManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    RegisterScript();
    return result;
}

void spAreaManager::RegisterScript()
{
    // Running without scripts is allowed: Ignite ignores this early return and still answers with
    // the base's result.
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject("AreaMgr", this);
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaAreaMgr");
    if (!meta.IsTable())
        return;
    csScriptDispatch::RegisterMethod(meta, "AddContinent", &spAreaManager::AddContinent);
    csScriptDispatch::RegisterMethod(meta, "AddCity", &spAreaManager::AddCity);
    csScriptDispatch::RegisterMethod(meta, "AddRegion", &spAreaManager::AddRegion);
    // These names repeat the ones bound above by hand, so a new script function has to be added in
    // both places.
    if (csScriptDoc* doc = scripts->GetScriptDoc())
        for (const char* name : {"AddContinent", "AddCity", "AddRegion"})
            doc->AddFunction("AreaMgr", name, "");
}

bool spAreaManager::Exit()
{
    for (spArea* area : m_vAreas)
        OX_DELETE(area);
    // Clearing matters because the destructor walks the same list and would otherwise free each
    // area a second time.
    m_vAreas.clear();
    return ceComponentManager::Exit();
}

bool spAreaManager::SceneSerialize(oxStreamIO&, cbSave&) { return true; }

void spAreaManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_POINTERS_RESOLVED)
        for (spArea* area : m_vAreas)
        {
            const bool bSuccess = area->PostLoad();
            OX_ASSERT(bSuccess, "SIMPLANET", "[spAreaManager] PostLoad failed");
        }
    else if (type == E_NOTIFY_SAVE_BEGIN)
        for (spArea* area : m_vAreas)
        {
            const bool bSuccess = area->PreSave();
            OX_ASSERT(bSuccess, "SIMPLANET", "[spAreaManager] PreSave failed");
        }
}

spArea* spAreaManager::AddArea(const oxEnum<spEAreaClassID>& areaClass)
{
    spArea* area = spArea::s_Create(areaClass.GetValue());
    if (!area)
        return nullptr;
    if (!area->Create())
    {
        // The area is not in the list yet, so nobody else would free it.
        OX_DELETE(area);
        return nullptr;
    }
    AdoptArea(area);
    return area;
}

void spAreaManager::DestroyArea(spArea* area)
{
    auto it = std::find(m_vAreas.begin(), m_vAreas.end(), area);
    if (it == m_vAreas.end())
        return;
    // The iterator found above is used again after this call, so an area's Destroy must not add or
    // remove areas of this manager. A false answer is only reported; the area is erased and freed
    // all the same.
    const bool bSuccess = area->Destroy();
    OX_ASSERT(bSuccess, "SIMPLANET", "[spAreaManager] Destroy failed");
    m_vAreas.erase(it);
    OX_DELETE(area);
}

void spAreaManager::AddContinent(LuaPlus::LuaObject) {}

void spAreaManager::AddCity(LuaPlus::LuaObject, s32) {}

void spAreaManager::AddRegion(LuaPlus::LuaObject, s32) {}
