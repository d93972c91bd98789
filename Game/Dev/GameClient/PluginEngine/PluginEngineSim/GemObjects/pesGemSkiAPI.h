#pragma once
// The script table "GemSkiAPI" of the ski gem: reads and moves the named
// counters of the ski domain, of ski lines and of tourism buildings, and reads
// the domain's hotel room maximum. Called as GemSkiAPI:Function(...); entities
// are light userdata and are used only while the entity manager lists them.
// Results are unsigned 32-bit numbers (-1 reaches Lua as 2^32 - 1).
#include "csScriptTarget.h"
#include "oxTypes.h"

class ceEntity;
class pesNewManagerTourist;
namespace LuaPlus
{
class LuaObject;
}

class pesGemSkiAPI : public csScriptTarget
{
public:
    static constexpr const char* s_szTable = "GemSkiAPI";

    pesGemSkiAPI();
    ~pesGemSkiAPI() override;
    // The live instance, or null.
    static pesGemSkiAPI* s_GetInstance() { return ms_pInstance; }

    // The domain manager (not owned); null: the domain functions answer 0.
    void SetManager(pesNewManagerTourist* manager) { m_pManager = manager; }
    pesNewManagerTourist* GetManager() const { return m_pManager; }

    // The table and its six documented functions; true (nothing without a Lua state).
    bool Register();
    // The table removed and the domain manager forgotten; true.
    bool Unregister();

    u32 GetCounterValue(const char* name);
    u32 GetHotelRoomsMax();
    u32 LineIncCounter(void* entity, const char* name, f64 amount);
    u32 LineDecCounter(void* entity, const char* name, f64 amount);
    u32 BuildingIncCounter(void* entity, const char* name, f64 amount);
    u32 BuildingDecCounter(void* entity, const char* name, f64 amount);

    // The entity when the entity manager lists it (never read through before); else null.
    static ceEntity* s_LiveEntity(const void* pointer);
    // Truncated toward zero after saturation to 32 bits; NaN gives 0.
    static s32 s_ToInteger(f64 number);
    // Publishes object as the table name; false without a Lua state.
    static bool s_PublishTable(const char* name, csScriptTarget* object, LuaPlus::LuaObject& meta);
    // The function's empty documentation line, once.
    static void s_Document(const char* table, const char* function);

private:
    pesNewManagerTourist* m_pManager = nullptr;
    static inline pesGemSkiAPI* ms_pInstance = nullptr;
};
