/*
 * Serves the Lua tables Transport, Section, Bus and Metro from one object. Transport calls turn a
 * raw script handle into a checked line through FindLine, or a gem name into its route manager
 * through FindGem, and answer with a fallback when that fails. Points are not returned but
 * appended as numbers to a table the script supplies. Bus and Metro calls take no position: they
 * use that of the traffic object whose condition is running, so outside such a condition they give
 * false or 0.
 */
#include "ascTransportAPI.h"

#include <cstdint>

#include "aenEntityManager.h"
#include "ascEntAPI.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "csScriptManager.h"
#include "csTrafficObject.h"
#include "dtTransportManager.h"
#include "lsnBusRegistry.h"
#include "lsnMetroRegistry.h"
#include "lsnTraficController.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stConnectorPlug.h"
#include "stGemRouteManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"

namespace
{
const char* const kTransportModule = "AppliScript";
const char* const kTransportSourceUnit = "..\\Appli\\AppliScript\\ascTransportAPI";
// Returned as the section count when there is no line, so that a script can tell this from a line
// with 0 sections. GetSectionEnd also does arithmetic on the value.
constexpr u32 kTransportNoLine = 0xFFFFFFFFu;

// Guards the functions that append points, which must ask it before they write to the table. The
// function name serves only the error text.
bool IsTransportResult(const char* function, const LuaPlus::LuaObject& result)
{
    if (result.IsTable())
        return true;
    OX_ERROR("SCRIPT", "Transport:%s: the result argument is not a table, nothing appended", function);
    return false;
}

// The position of the traffic object whose condition runs; false when none runs.
bool CurrentTrafficPosition(P3f& position)
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csTrafficObject* object = scripts ? scripts->GetCurrentTrafficObject() : nullptr;
    if (!object)
        return false;
    position = object->GetTrafficPosition();
    return true;
}

lsnBusRegistry* TrafficBusRegistry()
{
    // The instance is tested for first, so s_GetInstance is reached only when a controller exists.
    return lsnTraficController::s_HasInstance() ? lsnTraficController::s_GetInstance()->GetBusRegistry() : nullptr;
}

lsnMetroRegistry* TrafficMetroRegistry()
{
    return lsnTraficController::s_HasInstance() ? lsnTraficController::s_GetInstance()->GetMetroRegistry() : nullptr;
}

// The bus registry's answer for the current traffic object's position; the fallback without
// an object or a registry.
template <class Result, class Ask>
Result AskBusRegistry(Result fallback, Ask ask)
{
    P3f position;
    lsnBusRegistry* buses = TrafficBusRegistry();
    // The order matters: position is filled only when CurrentTrafficPosition returns true, and ask
    // runs only after that, so a position without a traffic object is never used. Result is
    // deduced from the fallback, false giving bool and 0u giving u32.
    return buses && CurrentTrafficPosition(position) ? ask(*buses, position) : fallback;
}

// The metro twin of AskBusRegistry; a change to the fallback rule has to be made in both.
template <class Result, class Ask>
Result AskMetroRegistry(Result fallback, Ask ask)
{
    P3f position;
    lsnMetroRegistry* metros = TrafficMetroRegistry();
    return metros && CurrentTrafficPosition(position) ? ask(*metros, position) : fallback;
}

// Appends three plain numbers, not a nested point. GetN is asked again for each write because the
// write before it lengthened the array: with 3 numbers in the table, x, y and z land at 4, 5 and
// 6. A script can therefore gather several points in one table.
void AppendTransportPoint(LuaPlus::LuaObject& result, const P3f& point)
{
    result.SetNumber(result.GetN() + 1, point.x);
    result.SetNumber(result.GetN() + 1, point.y);
    result.SetNumber(result.GetN() + 1, point.z);
}

// The section of a live line, or null; the index is tested against the count first.
const stTransportSection* FindLineSection(stCoTransportLine* line, u32 index)
{
    if (!line || index >= line->GetSectionCount())
        return nullptr;
    return line->GetSection(index);
}
} // namespace

ascScriptBaseAPI* ascTransportAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascTransportAPI(); }

bool ascTransportAPI::Register()
{
    const char* const t = "Transport";
    RegisterTable(t);
    RegisterTable("Section");
    RegisterFunction(t, "GetSectionCount", &ascTransportAPI::GetSectionCount);
    RegisterFunction(t, "GetSection", &ascTransportAPI::GetSection);
    RegisterFunction(t, "GetStart", &ascTransportAPI::GetStart);
    RegisterFunction(t, "GetEnd", &ascTransportAPI::GetEnd);
    RegisterFunction(t, "GetSectionLength", &ascTransportAPI::GetSectionLength);
    RegisterFunction(t, "GetSectionStart", &ascTransportAPI::GetSectionStart);
    RegisterFunction(t, "GetSectionEnd", &ascTransportAPI::GetSectionEnd);
    RegisterFunction(t, "IsSectionValid", &ascTransportAPI::IsSectionValid);
    RegisterFunction(t, "GetTransportLineLengthsKm", &ascTransportAPI::GetTransportLineLengthsKm);
    RegisterFunction(t, "GetRouteBuildingCount", &ascTransportAPI::GetRouteBuildingCount);
    RegisterFunction(t, "GetRouteCount", &ascTransportAPI::GetRouteCount);
    RegisterFunction(t, "DestroyRoute", &ascTransportAPI::DestroyRoute);
    RegisterFunction(t, "GetRouteEntity", &ascTransportAPI::GetRouteEntity);
    RegisterFunction(t, "SetForcedPreviewTag", &ascTransportAPI::SetForcedPreviewTag);
    RegisterTable("Bus");
    RegisterFunction("Bus", "IsBusGoingToStop", &ascTransportAPI::IsBusGoingToStop);
    RegisterFunction("Bus", "IsBusStopped", &ascTransportAPI::IsBusStopped);
    // The people counts have the same script names under Bus and Metro, and the table keeps them
    // apart. The methods carry a prefix because both sets live in this one class.
    RegisterFunction("Bus", "GetWaitingPeopleNumber", &ascTransportAPI::BusGetWaitingPeopleNumber);
    RegisterFunction("Bus", "GetBoardingPeopleNumber", &ascTransportAPI::BusGetBoardingPeopleNumber);
    RegisterFunction("Bus", "GetDetrainingPeopleNumber", &ascTransportAPI::BusGetDetrainingPeopleNumber);
    RegisterTable("Metro");
    RegisterFunction("Metro", "IsMetroGoingToStop", &ascTransportAPI::IsMetroGoingToStop);
    RegisterFunction("Metro", "IsMetroStation", &ascTransportAPI::IsMetroStation);
    RegisterFunction("Metro", "GetWaitingPeopleNumber", &ascTransportAPI::MetroGetWaitingPeopleNumber);
    RegisterFunction("Metro", "GetBoardingPeopleNumber", &ascTransportAPI::MetroGetBoardingPeopleNumber);
    RegisterFunction("Metro", "GetDetrainingPeopleNumber", &ascTransportAPI::MetroGetDetrainingPeopleNumber);
    return ascScriptBaseAPI::Register();
}

void* ascTransportAPI::s_PackSection(u32 lineHandle, u32 index)
{
    // The line handle takes the upper 32 bits and the index the lower 32: handle 5 and index 2
    // give 0x0000000500000002. This needs 64-bit pointers. The result is a number in the shape of
    // a pointer, so it must not be dereferenced, only unpacked.
    return reinterpret_cast<void*>(uintptr_t((uint64_t(lineHandle) << 32) | uint64_t(index)));
}

void ascTransportAPI::s_UnpackSection(const void* handle, u32& lineHandle, u32& index)
{
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(handle));
    // Reverses the packing: 0x0000000500000002 gives back 5 and 2. Nothing is checked here; the
    // line may be gone by now or have fewer sections, so the caller has to look both up again.
    lineHandle = u32(bits >> 32);
    index = u32(bits & 0xFFFFFFFFu);
}

stCoTransportLine* ascTransportAPI::FindLine(void* handle)
{
    // The raw script handle goes through s_CheckEntity before it is used as an entity. The
    // static_cast rests on the component type asked for, and an entity without that component
    // gives null.
    ceEntity* entity = ascEntAPI::s_CheckEntity(handle);
    return entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

u32 ascTransportAPI::GetSectionCount(void* entity)
{
    stCoTransportLine* line = FindLine(entity);
    return line ? line->GetSectionCount() : kTransportNoLine;
}

void* ascTransportAPI::GetSection(void* entity, u32 index)
{
    // Does more than test the index: FindLine also checks the handle, and the static_cast of
    // entity below depends on that.
    if (!FindLineSection(FindLine(entity), index))
        return nullptr;
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    const u32 lineHandle = entities ? entities->GetEntityHandle(static_cast<ceEntity*>(entity)) : 0;
    // 0 counts as no handle. As the line handle is then nonzero, the packed value is not null even
    // for index 0.
    return lineHandle ? s_PackSection(lineHandle, index) : nullptr;
}

void ascTransportAPI::AppendEnd(LuaPlus::LuaObject& result, void* entity, u32 end)
{
    stCoTransportLine* line = FindLine(entity);
    // The connector is tested before a plug is asked for. Without a connector, or without a plug
    // at that end, the table stays as it was, which a script can notice only by its length.
    if (!line || !line->GetConnector())
        return;
    if (stConnectorPlug* plug = line->GetPlug(end))
        AppendTransportPoint(result, plug->GetPosition());
}

// The table comes by value, but a LuaObject refers to the Lua table itself, so the numbers reach
// the script's own table.
void ascTransportAPI::GetStart(LuaPlus::LuaObject result, void* entity)
{
    if (IsTransportResult("GetStart", result))
        AppendEnd(result, entity, 0);
}

void ascTransportAPI::GetEnd(LuaPlus::LuaObject result, void* entity)
{
    if (IsTransportResult("GetEnd", result))
        AppendEnd(result, entity, 1);
}

f32 ascTransportAPI::GetSectionLength(void* entity, u32 index)
{
    const stTransportSection* section = FindLineSection(FindLine(entity), index);
    return section ? section->GetLength() : 0.0f;
}

void ascTransportAPI::GetSectionStart(LuaPlus::LuaObject result, void* entity, u32 index)
{
    if (!IsTransportResult("GetSectionStart", result))
        return;
    if (const stTransportSection* section = FindLineSection(FindLine(entity), index))
        AppendTransportPoint(result, section->GetStart());
}

void ascTransportAPI::GetSectionEnd(LuaPlus::LuaObject result, void* entity, u32 index)
{
    if (!IsTransportResult("GetSectionEnd", result))
        return;
    // Unsigned on purpose: a count of 0 (or no line) makes every index "below".
    const u32 count = GetSectionCount(entity);
    // A section ends where the next one starts, and the last ends at the line's plug 1. With 3
    // sections, indexes 0 and 1 read the starts of sections 1 and 2, while index 2 goes on to
    // AppendEnd. For index 0, a count of 0 wraps the limit to 4294967295 and a missing line makes
    // it 4294967294, so this branch is taken, finds no section and appends nothing.
    if (index < count - 1u)
    {
        if (const stTransportSection* next = FindLineSection(FindLine(entity), index + 1u))
            AppendTransportPoint(result, next->GetStart());
        return;
    }
    AppendEnd(result, entity, 1);
}

bool ascTransportAPI::IsSectionValid(void* entity, u32 index)
{
    const stTransportSection* section = FindLineSection(FindLine(entity), index);
    // False covers a bad handle, an index past the end and an inactive section alike.
    return section && section->IsActive();
}

f32 ascTransportAPI::GetTransportLineLengthsKm()
{
    const stTransportManager* transport = stTransportManager::s_FindInstance();
    if (!transport)
        return 0.0f;
    // Summed in f64 and narrowed once at the end, which keeps rounding small over many lines.
    // Lengths of 1500 and 2500 add up to 4000 and give 4.0.
    f64 total = 0.0;
    for (const stCoTransportLine* line : transport->GetLines())
        total += line->GetLength(false);
    return f32(total * 0.001);
}

// The four route functions all pass through here, so an unknown gem name logs an error on each
// call, and the caller then answers 0, false or null.
stGemRouteManager* ascTransportAPI::FindGem(const char* gem)
{
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    stGemRouteManager* manager = routes ? routes->FindGemRouteManager(oxFixedString(gem)) : nullptr;
    if (!manager)
        // The name is an argument of the report, never its format.
        oxLogReport(kTransportModule, oxLogType_ERROR, kTransportSourceUnit, __LINE__, "Can't find transport gem <%s>",
                    gem);
    return manager;
}

// 0 stands both for a gem without route buildings and for an unknown gem; the logged error tells
// them apart.
u32 ascTransportAPI::GetRouteBuildingCount(const char* gem)
{
    stGemRouteManager* manager = FindGem(gem);
    return manager ? manager->GetRouteBuildingCount() : 0;
}

u32 ascTransportAPI::GetRouteCount(const char* gem)
{
    stGemRouteManager* manager = FindGem(gem);
    return manager ? manager->GetRouteCount() : 0;
}

bool ascTransportAPI::DestroyRoute(const char* gem, s32 index)
{
    stGemRouteManager* manager = FindGem(gem);
    // The index is handed on as it came, negative values included; there is no range test at this
    // level.
    return manager && manager->DestroyRoute(index);
}

void* ascTransportAPI::GetRouteEntity(const char* gem, s32 index)
{
    stGemRouteManager* manager = FindGem(gem);
    stCoTransportRoute* route = manager ? manager->GetRoute(index, true) : nullptr;
    // The entity goes to the script as a raw pointer. When a script passes it to one of the line
    // functions here, FindLine checks it again.
    return route ? route->GetEntity() : nullptr;
}

void ascTransportAPI::SetForcedPreviewTag(const char* tag)
{
    if (dtTransportManager* display = dtTransportManager::s_FindInstance())
        display->SetForcedPreviewTag(tag);
}

bool ascTransportAPI::IsBusGoingToStop()
{
    // The lambda captures nothing and runs before AskBusRegistry returns; the registry and the
    // position reach it as arguments.
    return AskBusRegistry(false, [](lsnBusRegistry& buses, const P3f& at) { return buses.IsBusGoingToStop(at); });
}

bool ascTransportAPI::IsBusStopped()
{
    return AskBusRegistry(false, [](lsnBusRegistry& buses, const P3f& at) { return buses.IsBusStopped(at); });
}

u32 ascTransportAPI::BusGetWaitingPeopleNumber()
{
    // Asked only while the traffic has its registries, like the other questions; the stops
    // themselves come from the transport route manager.
    return AskBusRegistry(0u,
                          [](lsnBusRegistry&, const P3f& at) { return lsnBusRegistry::GetWaitingPeopleNumber(at); });
}

u32 ascTransportAPI::BusGetBoardingPeopleNumber()
{
    return AskBusRegistry(0u, [](lsnBusRegistry& buses, const P3f& at) { return buses.GetBoardingPeopleNumber(at); });
}

u32 ascTransportAPI::BusGetDetrainingPeopleNumber()
{
    return AskBusRegistry(0u, [](lsnBusRegistry& buses, const P3f& at) { return buses.GetDetrainingPeopleNumber(at); });
}

bool ascTransportAPI::IsMetroGoingToStop()
{
    // The question asked is IsMetroNear: a metro near the position is enough, whatever the script
    // name says about stopping.
    return AskMetroRegistry(false, [](lsnMetroRegistry& metros, const P3f& at) { return metros.IsMetroNear(at); });
}

bool ascTransportAPI::IsMetroStation()
{
    return AskMetroRegistry(false, [](lsnMetroRegistry& metros, const P3f& at) { return metros.IsNearStation(at); });
}

u32 ascTransportAPI::MetroGetWaitingPeopleNumber()
{
    // Asks the registry object itself, unlike the bus count of waiting people, which calls a
    // static function and leaves its registry argument unused.
    return AskMetroRegistry(0u,
                            [](lsnMetroRegistry& metros, const P3f& at) { return metros.GetWaitingPeopleNumber(at); });
}

u32 ascTransportAPI::MetroGetBoardingPeopleNumber()
{
    return AskMetroRegistry(0u,
                            [](lsnMetroRegistry& metros, const P3f& at) { return metros.GetBoardingPeopleNumber(at); });
}

u32 ascTransportAPI::MetroGetDetrainingPeopleNumber()
{
    // As with the other counts, 0 can mean that nobody is getting off, or that there is no
    // registry or no current traffic object; a script cannot tell which.
    return AskMetroRegistry(
        0u, [](lsnMetroRegistry& metros, const P3f& at) { return metros.GetDetrainingPeopleNumber(at); });
}
