#pragma once
// The table Test of the Lua tests: echoes every parameter and result kind of the
// table dispatch, and reaches the test's log and the script manager's queues.
#include <memory>
#include <string>

#include "ascScriptBaseAPI.h"

class netPyPeer;
class tfRecordingLog;

class ascTestAPI : public ascScriptBaseAPI
{
public:
    explicit ascTestAPI(tfRecordingLog* log);
    ~ascTestAPI() override;
    bool Register() override;

    s32 Int(s32 v) { return v; }
    u32 UInt(u32 v) { return v; }
    float Float(float v) { return v; }
    double Double(double v) { return v; }
    bool Bool(bool v) { return v; }
    const char* Text(const char* v);
    const char* NullText() { return nullptr; }
    const char16_t* Wide(const char16_t* v);
    void* Handle(void* v) { return v; }
    void* NullHandle() { return nullptr; }
    void* Forged() { return reinterpret_cast<void*>(uintptr_t(0x10)); }
    double Add(double a, double b) { return a + b; }
    LuaPlus::LuaObject Value(LuaPlus::LuaObject v) { return v; }
    void Fill(LuaPlus::LuaObject table);
    void Raise(const char* text);
    s32 Alive();

    s32 LogCount();
    const char* LogText(s32 index);
    s32 LogType(s32 index);
    void ForgetLog(s32 index);

    void Queue(const char* chunk);
    void Process();
    void Notify(s32 type, s32 param, const char* text);

    // The Python network peer on the loopback: starts it with a scenario (JSON
    // text) and gives its port; its log as a table of decoded requests.
    s32 NetPeer(const char* scenario);
    LuaPlus::LuaObject NetPeerLog();
    void Sleep(s32 ms);
    // Sets the process-wide request-id counter; the next request takes id + 1.
    void SetLastRequestID(u32 id);

private:
    std::unique_ptr<netPyPeer> m_pPeer;
    tfRecordingLog* m_pLog;
    std::string m_sText;
    std::u16string m_sWide;
};
