// Macro lists and the global macro table.
#include "shdFXMacro.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "mgEngineDx.h"

namespace ShaderDx11
{
namespace
{
typedef std::pair<std::string, std::string> shdMacroPair;

// Compares names by their bytes. MergeSorted sorts by the same rule; with a different one the
// searches in IndexOf and Set would miss names.
bool shdNameBefore(const shdMacroPair& pair, const char* name) { return std::strcmp(pair.first.c_str(), name) < 0; }
} // namespace

// The pairs are kept in name order, so a name is found by halving.
s32 shdFXMacro::IndexOf(const char* name) const
{
    if (!name)
        return -1;
    // lower_bound stops at the first name that is not before the wanted one, so that name must
    // still be compared: in a list of A and C, a search for B stops at C and gives -1.
    auto at = std::lower_bound(m_vPairs.begin(), m_vPairs.end(), name, shdNameBefore);
    return at != m_vPairs.end() && at->first == name ? (s32)(at - m_vPairs.begin()) : -1;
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
    // The same search yields the place to insert: B goes in front of C and the order holds without
    // a sort.
    auto at = std::lower_bound(m_vPairs.begin(), m_vPairs.end(), name, shdNameBefore);
    if (at != m_vPairs.end() && at->first == name)
    {
        at->second = value;
        return;
    }
    m_vPairs.insert(at, {name, value});
}

// Sorts the new pairs, appends them and merges the two ordered runs: A, D with C, B becomes A, D,
// B, C and then A, B, C, D. A name the list already held would end up in it twice.
void shdFXMacro::MergeSorted(std::vector<std::pair<std::string, std::string>>& missing)
{
    std::sort(missing.begin(), missing.end(), [](const shdMacroPair& a, const shdMacroPair& b) {
        return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    const size_t kept = m_vPairs.size();
    m_vPairs.reserve(kept + missing.size());
    for (shdMacroPair& pair : missing)
        m_vPairs.push_back(std::move(pair));
    std::inplace_merge(
        m_vPairs.begin(), m_vPairs.begin() + (std::ptrdiff_t)kept, m_vPairs.end(),
        [](const shdMacroPair& a, const shdMacroPair& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
}

void shdFXMacro::Remove(u32 index)
{
    if (index < m_vPairs.size())
        m_vPairs.erase(m_vPairs.begin() + index);
}

const D3D_SHADER_MACRO* shdFXMacro::GetMacros()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The merge writes into this list, so names taken from the global table stay in it as its own
    // entries.
    if (engine && engine->GetFXMacroMap())
        engine->GetFXMacroMap()->MergeInto(*this);
    // The array points into the strings of m_vPairs, so it is filled after the merge, which may
    // have moved them.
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

// Stores the mark instead of erasing the entry, because MergeInto needs it to take the name out of
// an effect's own list.
void shdFXMacroMap::Undefine(const char* name) { Set(name, s_Undefined); }

bool shdFXMacroMap::IsDefined(const char* name) const
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    // A null name must not reach find, which would build a std::string from it.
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
    // One pass over the list and one over the table, then one merge of the names the list
    // lacks: the cost grows with the two sizes, not with their product.
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    list.RemoveIf([this](const char* name) {
        auto found = m_Map.find(name);
        return found != m_Map.end() && strcasecmp(found->second.c_str(), s_Undefined) == 0;
    });
    // Table names are unique and those the list holds are left out, as MergeSorted requires. The
    // pairs are copies, so moving their strings leaves the table untouched.
    std::vector<std::pair<std::string, std::string>> missing;
    for (const auto& entry : m_Map)
        if (strcasecmp(entry.second.c_str(), s_Undefined) != 0 && list.IndexOf(entry.first.c_str()) < 0)
            missing.push_back(entry);
    if (!missing.empty())
        list.MergeSorted(missing);
}
