/*
 * Lets Lua scripts read the ski domain's counters and change those of single ski lines and
 * buildings. Register publishes the object as a global table, binds the methods to its meta table
 * and documents them. Domain calls go through the manager set from outside, while line and
 * building calls start from a raw entity pointer that is checked against the entity manager, then
 * narrowed to the wanted component. A failed lookup at any of these stages gives 0.
 */
#include "pesGemSkiAPI.h"

#include <cstdint>
#include <string>

#include "LuaPlus.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "oxFixedString.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoSkiLine.h"
#include "pesNewManagerTourist.h"

pesGemSkiAPI::pesGemSkiAPI()
{
    // The first instance keeps the place; a later one does not replace it, and its destructor
    // leaves the pointer alone.
    if (!ms_pInstance)
        ms_pInstance = this;
}

pesGemSkiAPI::~pesGemSkiAPI()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ceEntity* pesGemSkiAPI::s_LiveEntity(const void* pointer)
{
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const auto* entity = static_cast<const ceEntity*>(pointer);
    // The pointer serves only as a key until the manager confirms it, since a script may still
    // hold one to a deleted entity.
    return entities && entities->HasEntity(entity) ? const_cast<ceEntity*>(entity) : nullptr;
}

s32 pesGemSkiAPI::s_ToInteger(f64 number)
{
    // NaN is the one value unequal to itself; it would pass both limit tests below and reach an
    // undefined cast.
    if (!(number == number))
        return 0;
    if (number >= 2147483647.0)
        return INT32_MAX;
    if (number <= -2147483648.0)
        return INT32_MIN;
    // In range by now, so the cast only drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return (s32)number;
}

bool pesGemSkiAPI::s_PublishTable(const char* name, csScriptTarget* object, LuaPlus::LuaObject& meta)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return false;
    scripts->RegisterObject(name, object);
    // The meta table is looked up under the prefixed name, "MetaGemSkiAPI" for this class, so it
    // can be read only after the object is registered.
    meta = scripts->GetLuaState()->GetLuaState()->GetGlobal((std::string("Meta") + name).c_str());
    return meta.IsTable();
}

void pesGemSkiAPI::s_Document(const char* table, const char* function)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csScriptDoc* doc = scripts ? scripts->GetScriptDoc() : nullptr;
    if (!doc)
        return;
    const s32 index = doc->FindTable(table);
    // A second registration finds it documented already.
    if (index < 0 || doc->GetTables()[index]->FindFunction(function) < 0)
        doc->AddFunction(table, function, "");
}

bool pesGemSkiAPI::Register()
{
    LuaPlus::LuaObject meta;
    // A missing Lua state or meta table does not count as a failure, so a caller combining results
    // is not failed by it.
    if (!s_PublishTable(s_szTable, this, meta))
        return true;
    csScriptDispatch::RegisterMethod(meta, "GetCounterValue", &pesGemSkiAPI::GetCounterValue);
    csScriptDispatch::RegisterMethod(meta, "GetHotelRoomsMax", &pesGemSkiAPI::GetHotelRoomsMax);
    csScriptDispatch::RegisterMethod(meta, "LineIncCounter", &pesGemSkiAPI::LineIncCounter);
    csScriptDispatch::RegisterMethod(meta, "LineDecCounter", &pesGemSkiAPI::LineDecCounter);
    csScriptDispatch::RegisterMethod(meta, "BuildingIncCounter", &pesGemSkiAPI::BuildingIncCounter);
    csScriptDispatch::RegisterMethod(meta, "BuildingDecCounter", &pesGemSkiAPI::BuildingDecCounter);
    // These names repeat the ones bound above; a function added there needs its entry here to be
    // documented.
    for (const char* function : {"GetCounterValue", "GetHotelRoomsMax", "LineIncCounter", "LineDecCounter",
                                 "BuildingIncCounter", "BuildingDecCounter"})
        s_Document(s_szTable, function);
    return true;
}

bool pesGemSkiAPI::Unregister()
{
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        scripts->UnregisterObject(s_szTable);
    // Until SetManager is called again, the domain functions answer 0; line and building functions
    // do not use the manager.
    m_pManager = nullptr;
    return true;
}

u32 pesGemSkiAPI::GetCounterValue(const char* name) { return m_pManager ? (u32)m_pManager->GetCounterValue(name) : 0; }

u32 pesGemSkiAPI::GetHotelRoomsMax() { return m_pManager ? (u32)m_pManager->GetHotelRoomsMax() : 0; }

namespace
{
pesCoSkiLine* pesApiLineOf(const void* pointer)
{
    ceEntity* entity = pesGemSkiAPI::s_LiveEntity(pointer);
    // Both a missing component and one of another class end as null, because dynamic_cast passes
    // null through.
    return entity ? dynamic_cast<pesCoSkiLine*>(entity->GetComponentByName(pesCoSkiLine::s_szPoolName)) : nullptr;
}

pesCoGemTourismBuilding* pesApiBuildingOf(const void* pointer)
{
    ceEntity* entity = pesGemSkiAPI::s_LiveEntity(pointer);
    return entity ? dynamic_cast<pesCoGemTourismBuilding*>(
                        entity->GetComponentByName(pesCoGemTourismBuilding::s_szPoolName))
                  : nullptr;
}
} // namespace

u32 pesGemSkiAPI::LineIncCounter(void* entity, const char* name, f64 amount)
{
    pesCoSkiLine* line = pesApiLineOf(entity);
    // The cast to unsigned wraps negatives, so a counter result of -1 is returned as 4294967295. A
    // result of 0 may mean either a counter at zero or no such line.
    return line ? (u32)line->IncCounter(oxFixedString(name), s_ToInteger(amount)) : 0;
}

u32 pesGemSkiAPI::LineDecCounter(void* entity, const char* name, f64 amount)
{
    pesCoSkiLine* line = pesApiLineOf(entity);
    return line ? (u32)line->DecCounter(oxFixedString(name), s_ToInteger(amount)) : 0;
}

u32 pesGemSkiAPI::BuildingIncCounter(void* entity, const char* name, f64 amount)
{
    pesCoGemTourismBuilding* building = pesApiBuildingOf(entity);
    // Takes the name as it comes, where the line functions first make it an oxFixedString; the
    // amount is saturated the same way, so 3e9 becomes 2147483647.
    return building ? (u32)building->IncCounter(name, s_ToInteger(amount)) : 0;
}

u32 pesGemSkiAPI::BuildingDecCounter(void* entity, const char* name, f64 amount)
{
    pesCoGemTourismBuilding* building = pesApiBuildingOf(entity);
    return building ? (u32)building->DecCounter(name, s_ToInteger(amount)) : 0;
}
