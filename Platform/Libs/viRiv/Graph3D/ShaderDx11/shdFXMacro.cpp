// Macro lists and the global macro table.
#include "shdFXMacro.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "mgEngineDx.h"

namespace ShaderDx11
{
s32 shdFXMacro::IndexOf(const char* name) const
{
    for (size_t i = 0; name && i < m_vPairs.size(); ++i)
        if (m_vPairs[i].first == name)
            return (s32)i;
    return -1;
}

const char* shdFXMacro::Get(const char* name) const
{
    const s32 i = IndexOf(name);
    return i < 0 ? nullptr : m_vPairs[(size_t)i].second.c_str();
}

void shdFXMacro::Set(const char* name, const char* definition)
{
    if (!name)
        return;
    const std::string value = definition ? definition : "";
    const s32 i = IndexOf(name);
    if (i >= 0)
    {
        m_vPairs[(size_t)i].second = value;
        return;
    }
    auto at = std::find_if(m_vPairs.begin(), m_vPairs.end(), [name](const std::pair<std::string, std::string>& p) {
        return std::strcmp(p.first.c_str(), name) > 0;
    });
    m_vPairs.insert(at, {name, value});
}

void shdFXMacro::Remove(u32 index)
{
    if (index < m_vPairs.size())
        m_vPairs.erase(m_vPairs.begin() + index);
}

const D3D_SHADER_MACRO* shdFXMacro::GetMacros()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && engine->GetFXMacroMap())
        engine->GetFXMacroMap()->MergeInto(*this);
    m_vArray.clear();
    for (const auto& p : m_vPairs)
        m_vArray.push_back({p.first.c_str(), p.second.c_str()});
    m_vArray.push_back({nullptr, nullptr});
    return m_vArray.data();
}
} // namespace ShaderDx11

const char* const shdFXMacroMap::s_Undefined = "_uNDEFiNEDmACRO";

void shdFXMacroMap::Set(const char* name, const char* definition)
{
    if (!name)
        return;
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_Map[name] = definition ? definition : "";
}

void shdFXMacroMap::Undefine(const char* name) { Set(name, s_Undefined); }

bool shdFXMacroMap::IsDefined(const char* name) const
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    auto found = name ? m_Map.find(name) : m_Map.end();
    return found != m_Map.end() && strcasecmp(found->second.c_str(), s_Undefined) != 0;
}

ShaderDx11::shdFXMacroPtr shdFXMacroMap::ToMacroList() const
{
    ShaderDx11::shdFXMacroPtr list(new ShaderDx11::shdFXMacro());
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    for (const auto& entry : m_Map)
        list->Set(entry.first.c_str(), entry.second.c_str());
    return list;
}

void shdFXMacroMap::MergeInto(ShaderDx11::shdFXMacro& list) const
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    for (u32 i = list.GetCount(); i-- > 0;)
    {
        auto found = m_Map.find(list.GetName(i));
        if (found != m_Map.end() && strcasecmp(found->second.c_str(), s_Undefined) == 0)
            list.Remove(i);
    }
    for (const auto& entry : m_Map)
        if (strcasecmp(entry.second.c_str(), s_Undefined) != 0 && list.IndexOf(entry.first.c_str()) < 0)
            list.Set(entry.first.c_str(), entry.second.c_str());
}
