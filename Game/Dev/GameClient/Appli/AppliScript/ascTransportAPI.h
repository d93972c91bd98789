#pragma once
// The script tables Transport, Section, Bus and Metro, served by one object.
// Transport reads the geometry of transport lines (sections, ends, the network's
// length), the routes of the transport gems and sets the transport display's
// forced preview tag. Section has no function. Entity handles are checked against
// the entity manager before use; a section handle packs the line's entity handle
// and the section index, resolved again by whoever takes it, never an address
// into the section array.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class stCoTransportLine;
class stGemRouteManager;

class ascTransportAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // 4294967295 for a handle that is no live entity with a transport line.
    u32 GetSectionCount(void* entity);
    // The packed (line, index) handle, or null for no such section.
    void* GetSection(void* entity, u32 index);
    void GetStart(LuaPlus::LuaObject result, void* entity);
    void GetEnd(LuaPlus::LuaObject result, void* entity);
    f32 GetSectionLength(void* entity, u32 index);
    void GetSectionStart(LuaPlus::LuaObject result, void* entity, u32 index);
    void GetSectionEnd(LuaPlus::LuaObject result, void* entity, u32 index);
    bool IsSectionValid(void* entity, u32 index);
    f32 GetTransportLineLengthsKm();
    u32 GetRouteBuildingCount(const char* gem);
    u32 GetRouteCount(const char* gem);
    bool DestroyRoute(const char* gem, s32 index);
    void* GetRouteEntity(const char* gem, s32 index);
    void SetForcedPreviewTag(const char* tag);

    // Bus and Metro answer for the position of the script manager's current traffic object (the
    // one whose traffic bloc runs its condition) through the traffic controller's bus and metro
    // registries; without such an object or registry: false and 0.
    bool IsBusGoingToStop();
    bool IsBusStopped();
    u32 BusGetWaitingPeopleNumber();
    u32 BusGetBoardingPeopleNumber();
    u32 BusGetDetrainingPeopleNumber();
    bool IsMetroGoingToStop();
    bool IsMetroStation();
    u32 MetroGetWaitingPeopleNumber();
    u32 MetroGetBoardingPeopleNumber();
    u32 MetroGetDetrainingPeopleNumber();

    // The section handle of a line's section; the line handle and index it holds.
    static void* s_PackSection(u32 lineHandle, u32 index);
    static void s_UnpackSection(const void* handle, u32& lineHandle, u32& index);

private:
    // The live entity's transport line, or null.
    static stCoTransportLine* FindLine(void* entity);
    // The gem route manager of that name; null with the Error "Can't find transport gem".
    static stGemRouteManager* FindGem(const char* gem);
    static void AppendEnd(LuaPlus::LuaObject& result, void* entity, u32 end);
};
