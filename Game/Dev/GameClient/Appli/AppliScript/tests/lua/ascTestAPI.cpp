#include "ascTestAPI.h"

#include <chrono>
#include <thread>

#include "ascScriptManager.h"
#include "ascTestJson.h"
#include "csLuaState.h"
#include "netPyPeer.h"
#include "vknRequestID.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
int s_iAlive = 0;
struct Living
{
    Living() { ++s_iAlive; }
    ~Living() { --s_iAlive; }
};

// Test.WString(text): the wide form of 8-bit text (Lua has no wide literal).
int WString(lua_State* L)
{
    size_t n = 0;
    const char* text = luaL_checklstring(L, 1, &n);
    char16_t* block = static_cast<char16_t*>(lua_newuserdata(L, (n + 1) * sizeof(char16_t)));
    for (size_t i = 0; i < n; ++i)
        block[i] = char16_t(static_cast<unsigned char>(text[i]));
    block[n] = 0;
    lua_pushlwstring(L, block, n);
    return 1;
}
} // namespace

ascTestAPI::ascTestAPI(tfRecordingLog* log) : m_pLog(log) {}

ascTestAPI::~ascTestAPI() = default;

bool ascTestAPI::Register()
{
    RegisterTable("Test");
    RegisterFunction("Test", "Int", &ascTestAPI::Int);
    RegisterFunction("Test", "UInt", &ascTestAPI::UInt);
    RegisterFunction("Test", "Float", &ascTestAPI::Float);
    RegisterFunction("Test", "Double", &ascTestAPI::Double);
    RegisterFunction("Test", "Bool", &ascTestAPI::Bool);
    RegisterFunction("Test", "Text", &ascTestAPI::Text);
    RegisterFunction("Test", "NullText", &ascTestAPI::NullText);
    RegisterFunction("Test", "Wide", &ascTestAPI::Wide);
    RegisterFunction("Test", "Handle", &ascTestAPI::Handle);
    RegisterFunction("Test", "NullHandle", &ascTestAPI::NullHandle);
    RegisterFunction("Test", "Forged", &ascTestAPI::Forged);
    RegisterFunction("Test", "Add", &ascTestAPI::Add);
    RegisterFunction("Test", "Value", &ascTestAPI::Value);
    RegisterFunction("Test", "Fill", &ascTestAPI::Fill);
    RegisterFunction("Test", "Raise", &ascTestAPI::Raise);
    RegisterFunction("Test", "Alive", &ascTestAPI::Alive);
    RegisterFunction("Test", "LogCount", &ascTestAPI::LogCount);
    RegisterFunction("Test", "LogText", &ascTestAPI::LogText);
    RegisterFunction("Test", "LogType", &ascTestAPI::LogType);
    RegisterFunction("Test", "ForgetLog", &ascTestAPI::ForgetLog);
    RegisterFunction("Test", "Queue", &ascTestAPI::Queue);
    RegisterFunction("Test", "Process", &ascTestAPI::Process);
    RegisterFunction("Test", "Notify", &ascTestAPI::Notify);
    RegisterFunction("Test", "NetPeer", &ascTestAPI::NetPeer);
    RegisterFunction("Test", "NetPeerLog", &ascTestAPI::NetPeerLog);
    RegisterFunction("Test", "Sleep", &ascTestAPI::Sleep);
    RegisterFunction("Test", "SetLastRequestID", &ascTestAPI::SetLastRequestID);
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
    {
        LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaTest");
        meta.Register("WString", &WString);
    }
    return ascScriptBaseAPI::Register();
}

const char* ascTestAPI::Text(const char* v)
{
    m_sText = v;
    return m_sText.c_str();
}

const char16_t* ascTestAPI::Wide(const char16_t* v)
{
    m_sWide = v;
    return m_sWide.c_str();
}

void ascTestAPI::Fill(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        throw LuaPlus::LuaException("Fill: the argument is not a table");
    LuaPlus::LuaObject row;
    row.AssignNewTable(table.GetCState());
    row.SetInteger("index", table.GetN() + 1);
    row.SetString("name", "row");
    row.SetBoolean("flag", true);
    table.Insert(row);
}

void ascTestAPI::Raise(const char* text)
{
    Living alive;
    std::string copy(text);
    throw LuaPlus::LuaException(copy.c_str());
}

s32 ascTestAPI::Alive() { return s_iAlive; }

s32 ascTestAPI::LogCount() { return s32(m_pLog->m_Records.size()); }

const char* ascTestAPI::LogText(s32 index)
{
    if (index < 1 || index > LogCount())
        return nullptr;
    m_sText = m_pLog->m_Records[size_t(index - 1)].m_sText;
    return m_sText.c_str();
}

s32 ascTestAPI::LogType(s32 index)
{
    if (index < 1 || index > LogCount())
        return 0;
    return m_pLog->m_Records[size_t(index - 1)].m_iType;
}

void ascTestAPI::ForgetLog(s32 index)
{
    if (index >= 1 && index <= LogCount())
        m_pLog->m_Records.erase(m_pLog->m_Records.begin() + (index - 1));
}

void ascTestAPI::Queue(const char* chunk)
{
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
        scripts->QueueString(oxString(chunk));
}

void ascTestAPI::Process()
{
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
        scripts->csScriptManager::ProcessPending();
}

void ascTestAPI::Notify(s32 type, s32 param, const char* text)
{
    if (ascScriptManager* scripts = ascScriptManager::s_GetInstance())
        scripts->OnNotify(type, param, const_cast<char*>(text));
}

s32 ascTestAPI::NetPeer(const char* scenario)
{
    m_pPeer = std::make_unique<netPyPeer>();
    std::string error;
    if (!m_pPeer->Start(scenario ? scenario : "", error))
        throw LuaPlus::LuaException(("NetPeer: " + error).c_str());
    return s32(m_pPeer->GetPort());
}

LuaPlus::LuaObject ascTestAPI::NetPeerLog()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !m_pPeer)
        throw LuaPlus::LuaException("NetPeerLog: no peer runs");
    lua_State* L = scripts->GetLuaState()->GetCState();
    LuaPlus::LuaObject table;
    table.AssignNewTable(L);
    for (const std::string& line : m_pPeer->GetLog())
    {
        std::string error;
        if (!ascPushJson(L, line, error))
            throw LuaPlus::LuaException(("NetPeerLog: " + error).c_str());
        LuaPlus::LuaObject entry(L, -1);
        lua_pop(L, 1);
        table.Insert(entry);
    }
    return table;
}

void ascTestAPI::Sleep(s32 ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ascTestAPI::SetLastRequestID(u32 id) { gLastRequestID.store(id); }
