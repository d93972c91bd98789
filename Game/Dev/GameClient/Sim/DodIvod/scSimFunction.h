#pragma once
// A named simulation step of a timer: when in the turn it runs (trigger step,
// sub-step, repetition) and whether it may run; the call itself is a script
// function (a native callback or a Lua table's function).
#include "csScriptFunction.h"
#include "mpPropertySet.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class scSimFunction : public csScriptFunction
{
    MP_DECLARE_PROPERTY_SET(scSimFunction)

public:
    scSimFunction() = default;
    explicit scSimFunction(const char* name) : csScriptFunction(name) {}
    ~scSimFunction() override;

    // The class properties below the element ("ScriptTable", "SimTriggerStep",
    // "SimSubStep", "ModuloAfter", "IsActive"; the read-only ones are not taken
    // from files); missing ones keep their values. False when one present cannot
    // be read (that one keeps its value).
    bool ReadProperties(const oxXMLElement* element);
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);

    const oxString& GetName() const { return m_sFunctionName; }
    void SetName(const char* name) { SetFunctionName(name); }
    u32 GetSimTriggerStep() const { return m_uSimTriggerStep; }
    void SetSimTriggerStep(u32 step) { m_uSimTriggerStep = step; }
    u32 GetSimSubStep() const { return m_uSimSubStep; }
    void SetSimSubStep(u32 subStep) { m_uSimSubStep = subStep; }
    u32 GetModuloAfter() const { return m_uModuloAfter; }
    void SetModuloAfter(u32 modulo) { m_uModuloAfter = modulo; }
    bool IsActive() const { return m_bIsActive; }
    void SetActive(bool active) { m_bIsActive = active; }
    bool IsEnabled() const { return m_bIsEnabled; }
    void SetEnabled(bool enabled) { m_bIsEnabled = enabled; }
    bool IsCPPFunction() const { return HasCallback(); }
    // The calls that ran a body, native or script, since the function was made:
    // a run statistic, not saved.
    u32 GetRunCount() const { return m_uRunCount; }
    // Calls the body, counting the call when there is one to run.
    void Run();
    // The schedule order: an earlier trigger step, or the same one with a
    // smaller sub-step (a function of every sub-step never comes first).
    bool IsBefore(const scSimFunction& other) const;

    // The sub-step value that stands for every sub-step (a file's -1).
    static constexpr u32 s_uEverySubStep = 0xFFFFFFFFu;

private:
    const oxString& GetScriptTableProperty() const { return m_sScriptTable; }
    void SetScriptTableProperty(const oxString& table) { SetScriptTable(table.c_str()); }
    void SetNameProperty(const oxString& name) { SetName(name.c_str()); }
    void SetCPPFunctionProperty(bool) {}

private:
    u32 m_uSimTriggerStep = 0xFFFFFFFFu;
    u32 m_uSimSubStep = 0;
    u32 m_uModuloAfter = 0xFFFFFFFFu;
    bool m_bIsActive = true;
    bool m_bIsEnabled = false;
    u32 m_uRunCount = 0;
};
