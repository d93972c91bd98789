#pragma once
// A tourism scenario: a named set of typed parameters that applies from a
// level of its criterion. Parameters are addressed by the key of their name;
// the tourism rules read them as floats between two scenarios.
#include <map>
#include <set>
#include <variant>

#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

class oxXMLElement;

// The 32-bit key of a parameter name: the string hash (each character as a
// signed byte) combined once into a zero seed, with the constant 0x9e3779b9.
u32 pesScenarioKey(const char* name);

class pesScenario
{
public:
    // Nothing, ParamInt, ParamUInt, ParamFloat, ParamString, ParamBool.
    using Value = std::variant<std::monostate, s32, u32, f32, oxString, bool>;

    // Reads the scenario element; false when it is not a sound scenario.
    bool Create(const oxXMLElement& scenario);

    // The criterion as an unsigned integer: a ParamUInt as it is, a non-negative
    // ParamInt converted, anything else 0.
    u32 GetCriterion() const;
    // The parameter as a float: ParamFloat as it is, ParamInt and ParamUInt converted;
    // 0.0 for another type or a key the scenario does not hold (reported once per key).
    f32 GetParamFloat(u32 key) const;
    const Value* FindParam(u32 key) const;
    const Value& GetCriterionValue() const { return m_Criterion; }
    const oxFixedString& GetName() const { return m_Name; }
    u32 GetParamCount() const { return (u32)m_Params.size(); }

    // A before B when A's criterion is smaller.
    static bool s_IsBefore(const pesScenario& a, const pesScenario& b) { return a.GetCriterion() < b.GetCriterion(); }

    // Reads one parameter element (its tag, "Name" and "Value"); false when it is not sound.
    static bool s_ReadParam(const oxXMLElement& element, u32& key, Value& value);

private:
    std::map<u32, Value> m_Params;
    Value m_Criterion;
    oxFixedString m_Name;
    mutable std::set<u32> m_ReportedKeys;
};
