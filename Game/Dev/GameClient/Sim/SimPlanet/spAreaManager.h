#pragma once
// Planet areas: the manager owns every area object, made and destroyed for the
// area components, and serves the "AreaMgr" script table. Nothing is saved:
// areas are rebuilt from their entities.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "oxVector.h"
#include "spArea.h"

namespace LuaPlus
{
class LuaObject;
}

class spAreaManager : public ceComponentManager, public csScriptTarget, public cmManagerInstance<spAreaManager>
{
public:
    static constexpr const char* s_szInstanceName = "spAreaManager";
    static constexpr const char* s_szInstanceModule = "SimPlanet";

    spAreaManager();
    ~spAreaManager() override;

    // Base Ignite, then the script table.
    bool Ignite(const cmIgniteContext& context) override;
    // Every area destroyed in list order, then the base Exit.
    bool Exit() override;
    // Nothing written or read.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Once a load's pointers are resolved every area's PostLoad runs, and when a
    // save begins every area's PreSave, in list order; a failure is reported.
    void OnNotify(s32 type, s32 param, void* data) override;

    // The new area of that class, appended; null for a class that names none or an
    // area whose Create fails.
    spArea* AddArea(const oxEnum<spEAreaClassID>& areaClass);
    // Nothing for an area the manager does not hold.
    void DestroyArea(spArea* area);

    const oxVector<spArea*>& GetAreas() const { return m_vAreas; }

    // Script functions: arguments are checked, nothing more is done.
    void AddContinent(LuaPlus::LuaObject object);
    void AddCity(LuaPlus::LuaObject object, s32 id);
    void AddRegion(LuaPlus::LuaObject object, s32 id);

protected:
    // Appends an area whose Create succeeded; the manager owns it from then on.
    void AdoptArea(spArea* area) { m_vAreas.push_back(area); }

private:
    void RegisterScript();

    oxVector<spArea*> m_vAreas;
};
