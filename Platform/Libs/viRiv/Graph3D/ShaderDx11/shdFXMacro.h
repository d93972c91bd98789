#pragma once
// The macro list of an effect and the engine-wide table of global macros.
//
// shdFXMacro keeps its pairs (name, definition) in ascending byte order of the name and hands
// the compiler an array ending with a pair of two nulls. It owns copies of its strings, so a
// later change of the global table cannot leave it pointing at freed text.
// shdFXMacroMap is the global table: the definition "_uNDEFiNEDmACRO" marks a name every effect
// must see undefined. Readers and writers are kept apart by a reader-writer lock.
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "oxTypes.h"
#include "tfD3DCompiler.h"

namespace ShaderDx11
{
class shdFXMacro
{
public:
    shdFXMacro() = default;
    shdFXMacro(const shdFXMacro& other) : m_vPairs(other.m_vPairs) {}
    shdFXMacro& operator=(const shdFXMacro& other)
    {
        m_vPairs = other.m_vPairs;
        return *this;
    }

    // Index of a name, -1 when absent.
    s32 IndexOf(const char* name) const;
    // Definition of a name, null when absent.
    const char* Get(const char* name) const;
    // Replaces the definition of a present name, else inserts the pair in name order.
    void Set(const char* name, const char* definition);
    void Remove(u32 index);
    // Removes every pair whose name the predicate takes, in one pass.
    template <class Predicate>
    void RemoveIf(Predicate&& remove)
    {
        std::erase_if(m_vPairs,
                      [&remove](const std::pair<std::string, std::string>& p) { return remove(p.first.c_str()); });
    }
    // Adds pairs whose names the list does not hold, given in any order (their strings are moved).
    void MergeSorted(std::vector<std::pair<std::string, std::string>>& missing);
    void Clear() { m_vPairs.clear(); }
    u32 GetCount() const { return (u32)m_vPairs.size(); }
    const char* GetName(u32 index) const { return m_vPairs[index].first.c_str(); }
    const char* GetDefinition(u32 index) const { return m_vPairs[index].second.c_str(); }
    // Merges the engine's global table into the list (shdFXMacroMap::MergeInto), then gives the
    // array; valid until the list changes.
    const D3D_SHADER_MACRO* GetMacros();

private:
    std::vector<std::pair<std::string, std::string>> m_vPairs;
    std::vector<D3D_SHADER_MACRO> m_vArray;
};

typedef boost::shared_ptr<shdFXMacro> shdFXMacroPtr;
} // namespace ShaderDx11

class shdFXMacroMap
{
public:
    static const char* const s_Undefined; // "_uNDEFiNEDmACRO"

    void Set(const char* name, const char* definition);
    void Undefine(const char* name);
    // Present and not marked undefined (the mark compared without case).
    bool IsDefined(const char* name) const;
    // A new list with every entry, marks included.
    ShaderDx11::shdFXMacroPtr ToMacroList() const;
    // Removes the list's names marked undefined here, then adds every defined entry the list
    // has no definition for (the list keeps its own definitions).
    void MergeInto(ShaderDx11::shdFXMacro& list) const;

private:
    mutable std::shared_mutex m_Lock;
    std::unordered_map<std::string, std::string> m_Map;
};
