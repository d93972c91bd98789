#pragma once
// A map from registered name to object, walked in name order. Each kind of
// registry (Kind) has one live instance, reachable globally from its
// construction to its destruction; the class identification manager owns them.
#include <map>

#include "oxFixedString.h"

template <class T, int Kind>
class cmNameRegistry
{
public:
    using Map = std::map<oxFixedString, T*>;

    cmNameRegistry()
    {
        if (!s_pInstance)
            s_pInstance = this;
    }
    ~cmNameRegistry()
    {
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }
    cmNameRegistry(const cmNameRegistry&) = delete;
    cmNameRegistry& operator=(const cmNameRegistry&) = delete;

    static cmNameRegistry* s_GetInstance() { return s_pInstance; }

    // Enters object under its name in the live registry. An empty name needs no
    // entry (true); no live registry means nobody can find it (false).
    static bool s_Register(const oxFixedString& name, T* object)
    {
        if (name.IsEmpty())
            return true;
        return s_pInstance && s_pInstance->Insert(name, object);
    }
    // Removes only object's own entry: a refused homonym must not remove the registered one.
    static bool s_Unregister(const oxFixedString& name, const T* object)
    {
        if (!name.IsEmpty() && s_pInstance)
            s_pInstance->EraseObject(name, object);
        return true;
    }

    // False (nothing changed) when the name is empty or already taken.
    bool Insert(const oxFixedString& name, T* object)
    {
        if (name.IsEmpty() || !object)
            return false;
        return m_oMap.emplace(name, object).second;
    }
    // False when the name was not registered.
    bool Erase(const oxFixedString& name) { return m_oMap.erase(name) != 0; }
    // Erases the name only while it still designates object.
    bool EraseObject(const oxFixedString& name, const T* object)
    {
        auto it = m_oMap.find(name);
        if (it == m_oMap.end() || it->second != object)
            return false;
        m_oMap.erase(it);
        return true;
    }
    T* Find(const oxFixedString& name) const
    {
        auto it = m_oMap.find(name);
        return it == m_oMap.end() ? nullptr : it->second;
    }
    u32 GetCount() const { return (u32)m_oMap.size(); }
    const Map& GetMap() const { return m_oMap; }
    typename Map::const_iterator begin() const { return m_oMap.begin(); }
    typename Map::const_iterator end() const { return m_oMap.end(); }

private:
    static inline cmNameRegistry* s_pInstance = nullptr;
    Map m_oMap;
};

class cmBaseManager;
class cmDomainManager;
class ceComponentManager;
class ceComponentPool;
class cePrototypeSectionPool;
class ceEntityPattern;

using cmManagerRegistry = cmNameRegistry<cmBaseManager, 1>;
using cmComponentManagerRegistry = cmNameRegistry<ceComponentManager, 2>;
using cmDomainManagerRegistry = cmNameRegistry<cmDomainManager, 3>;
using cmComponentPoolRegistry = cmNameRegistry<ceComponentPool, 4>;
using cmSectionPoolRegistry = cmNameRegistry<cePrototypeSectionPool, 5>;
using cmEntityPatternRegistry = cmNameRegistry<ceEntityPattern, 6>;
using cmSeventhRegistry = cmNameRegistry<void, 7>;

// The seven registries together, built in this order and destroyed in the
// reverse one; whoever owns a set makes its registries the live ones.
class cmRegistrySet
{
public:
    cmManagerRegistry& GetManagers() { return m_oManagers; }
    cmComponentManagerRegistry& GetComponentManagers() { return m_oComponentManagers; }
    cmDomainManagerRegistry& GetDomainManagers() { return m_oDomainManagers; }
    cmComponentPoolRegistry& GetComponentPools() { return m_oComponentPools; }
    cmSectionPoolRegistry& GetSectionPools() { return m_oSectionPools; }
    cmEntityPatternRegistry& GetEntityPatterns() { return m_oEntityPatterns; }

private:
    cmManagerRegistry m_oManagers;
    cmComponentManagerRegistry m_oComponentManagers;
    cmDomainManagerRegistry m_oDomainManagers;
    cmComponentPoolRegistry m_oComponentPools;
    cmSectionPoolRegistry m_oSectionPools;
    cmEntityPatternRegistry m_oEntityPatterns;
    cmSeventhRegistry m_oSeventh;
};
