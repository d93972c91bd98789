#pragma once
// The tree manager's catalogue of tree models, which its tree policy reads: the replacement
// candidates of the city trees and of the bushes, per family a flag map (1 marks a model that is
// never replaced) and the replacement chosen for each model so far. The maps are keyed by the
// lower-cased model path: data look-ups do not heed case.
#include "oxStringMap.h"
#include "oxTypes.h"
#include "oxVector.h"

class stTreeCatalog
{
public:
    enum EFamily
    {
        E_CITY_TREES = 0,
        E_BUSHES = 1,
    };

    // The six members empty, in their order; the destructor takes them down in reverse.
    stTreeCatalog() = default;
    ~stTreeCatalog() = default;
    stTreeCatalog(const stTreeCatalog&) = delete;
    stTreeCatalog& operator=(const stTreeCatalog&) = delete;

    // The model flagged 1 in the family's map (the entry made when absent).
    void MarkKept(EFamily family, const char* path);
    // Whether the family's map flags the model 1; the map is not grown by the question.
    bool IsKept(EFamily family, const char* path) const;
    oxVString& GetCandidates(EFamily family) { return family == E_BUSHES ? m_vBushes : m_vCityTrees; }
    oxStringHashMapOf<u32>& GetFlags(EFamily family) { return family == E_BUSHES ? m_BushFlags : m_CityTreeFlags; }
    const oxStringHashMapOf<u32>& GetFlags(EFamily family) const
    {
        return family == E_BUSHES ? m_BushFlags : m_CityTreeFlags;
    }
    // The replacement chosen for each model of the family.
    oxStringHashMapOf<oxString>& GetChoices(EFamily family)
    {
        return family == E_BUSHES ? m_BushChoices : m_CityTreeChoices;
    }
    // The lower-cased path the maps are keyed by.
    static oxString s_Key(const char* path);

private:
    oxVString m_vCityTrees;
    oxVString m_vBushes;
    oxStringHashMapOf<u32> m_CityTreeFlags;
    oxStringHashMapOf<u32> m_BushFlags;
    oxStringHashMapOf<oxString> m_CityTreeChoices;
    oxStringHashMapOf<oxString> m_BushChoices;
};
