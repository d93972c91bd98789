/*
 * Turns one scenario element into a name, a criterion and a map of typed values, then answers
 * lookups by hashed name. Create walks the child tags and passes the criterion and the parameters
 * through s_ReadParam, which picks the stored type from the tag. Create clears nothing it held
 * before, so it expects a fresh object. Lookups compare the 32-bit keys of pesScenarioKey, not the
 * names.
 */
#include "pesScenario.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "mmText.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
constexpr const char* k_ScenarioModule = "SIMTOURIST";
constexpr u32 k_ScenarioGolden = 0x9e3779b9u;

bool PesScenarioBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next token read as a decimal integer: optional sign, then digits up to the
// first other character (0 when none); false when the text holds no token.
bool PesScenarioParseUInt(const char* text, u32& out)
{
    while (*text && PesScenarioBlank(*text))
        ++text;
    if (!*text)
        return false;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    u32 value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10u + (u32)(*text++ - '0');
    // Unsigned arithmetic wraps and is not refused: "-5" gives 4294967291 and "4294967297" gives
    // 1.
    out = negative ? 0u - value : value;
    return true;
}
} // namespace

u32 pesScenarioKey(const char* name)
{
    u32 hash = 0;
    for (const char* c = name ? name : ""; *c; ++c)
    {
        // Sign extension is part of the key: byte 0xE9 adds 0xFFFFFFE9. For "A" the loop leaves
        // 0x9e3779fa and the return gives 0x3c6ef3b3.
        const u32 character = (u32)(s32)(signed char)*c;
        hash ^= character + k_ScenarioGolden + (hash << 6) + (hash >> 2);
    }
    // hash_combine of the string hash into a zero seed.
    return hash + k_ScenarioGolden;
}

bool pesScenario::s_ReadParam(const oxXMLElement& element, u32& key, Value& value)
{
    const oxXMLElement* name = element.FindPathNoCase("Name");
    const oxXMLElement* text = element.FindPathNoCase("Value");
    if (!name || !text)
        return false;
    key = pesScenarioKey(name->GetData());
    const char* tag = element.GetName();
    const oxString data(text->GetData());
    u32 position = 0;
    // The type of the local assigned to value selects the variant alternative that the getters
    // test for later. Tags must match in case, unlike the Name and Value children.
    if (std::strcmp(tag, "ParamInt") == 0)
    {
        s32 number = 0;
        if (!mpParseNextS32(number, data, position))
            return false;
        value = number;
    }
    else if (std::strcmp(tag, "ParamUInt") == 0)
    {
        u32 number = 0;
        if (!PesScenarioParseUInt(data.c_str(), number))
            return false;
        value = number;
    }
    else if (std::strcmp(tag, "ParamFloat") == 0)
    {
        f32 number = 0.0f;
        if (!mpParseNextF32(number, data, position))
            return false;
        value = number;
    }
    else if (std::strcmp(tag, "ParamString") == 0)
        value = data;
    else if (std::strcmp(tag, "ParamBool") == 0)
        value = strcasecmp(data.c_str(), "true") == 0;
    else
        return false;
    return true;
}

bool pesScenario::Create(const oxXMLElement& scenario)
{
    bool result = false;
    for (const oxXMLElement* child = scenario.GetFirstChild(); child; child = child->GetNextSibling())
    {
        const char* tag = child->GetName();
        if (std::strcmp(tag, "Name") == 0)
        {
            m_Name = child->GetDataFS();
            result = true;
        }
        else if (std::strcmp(tag, "CriteriaList") == 0)
        {
            // Only the first child is the criterion; its key is dropped, so it does not become a
            // parameter.
            const oxXMLElement* first = child->GetFirstChild();
            u32 key = 0;
            result = first && s_ReadParam(*first, key, m_Criterion);
        }
        else if (std::strcmp(tag, "ParamList") == 0)
        {
            for (const oxXMLElement* param = child->GetFirstChild(); param; param = param->GetNextSibling())
            {
                u32 key = 0;
                Value value;
                // A repeated key refuses the scenario instead of overwriting; two different names
                // with the same hash count as repeated too.
                if (!s_ReadParam(*param, key, value) || m_Params.count(key))
                {
                    result = false;
                    break;
                }
                m_Params.emplace(key, std::move(value));
                result = true;
            }
        }
        else
        {
            // An unknown tag is a fault of the file: the scenario is refused.
            OX_ERROR(k_ScenarioModule, "pesScenario::Create : unknwon %s tag", tag);
            result = false;
        }
        // The break in the ParamList loop leaves only that loop. Stopping here keeps a later tag
        // from turning the result true again.
        if (!result)
            break;
    }
    return result;
}

u32 pesScenario::GetCriterion() const
{
    if (const u32* value = std::get_if<u32>(&m_Criterion))
        return *value;
    // A plain cast would make -3 into 4294967293 and sort that scenario last; as 0 it sorts first.
    if (const s32* value = std::get_if<s32>(&m_Criterion))
        return *value >= 0 ? (u32)*value : 0u;
    return 0u;
}

const pesScenario::Value* pesScenario::FindParam(u32 key) const
{
    auto it = m_Params.find(key);
    return it == m_Params.end() ? nullptr : &it->second;
}

f32 pesScenario::GetParamFloat(u32 key) const
{
    const Value* value = FindParam(key);
    if (value)
    {
        if (const f32* number = std::get_if<f32>(value))
            return *number;
        if (const s32* number = std::get_if<s32>(value))
            return (f32)*number;
        if (const u32* number = std::get_if<u32>(value))
            return (f32)*number;
    }
    // Reached for a missing key and for a string or bool alike. insert tells whether the key is
    // new, which limits the warning to one per key and scenario.
    if (m_ReportedKeys.insert(key).second)
        OX_WARNING(k_ScenarioModule, "pesScenario::GetParamFloat : scenario <%s> has no number of key %u",
                   m_Name.c_str(), key);
    return 0.0f;
}
