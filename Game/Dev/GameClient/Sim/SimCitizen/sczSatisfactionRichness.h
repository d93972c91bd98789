#pragma once
// A building's satisfaction for its richness level: the satisfaction of each
// data layer, of environment, services and overall, and per service category.
#include "oxFixedString.h"
#include "oxVector.h"
#include "sczSatisfactionCategory.h"
#include "sczSatisfactionTable.h"

class oxStreamIO;

class sczSatisfactionRichness
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    enum : u32
    {
        E_NO_RICHNESS = 0xFFFFFFFFu,
    };
    static constexpr f32 s_fLargest = 3.40282347e38f;

    sczSatisfactionRichness() { Reset(); }
    virtual ~sczSatisfactionRichness() = default;
    sczSatisfactionRichness(const sczSatisfactionRichness&) = default;
    sczSatisfactionRichness& operator=(const sczSatisfactionRichness&) = default;

    // Chunk version 3: layer table, richness id, environment and services
    // satisfaction, global (from 1), categories (from 2), environment value and the
    // two further values (from 3). A damaged chunk fails.
    virtual bool Serialize(oxStreamIO& stream);

    // Every value back to its reset state; the layer table keeps its names, the
    // categories are left alone.
    void Reset();
    void ResetForRichness(u32 richness);

    f32 GetCategoryValue(const oxFixedString& key) const;
    // The category's value with its detail; empty name, zeros for an absent key.
    f32 GetCategoryDetails(const oxFixedString& key, oxFixedString& name, f32& a, f32& b) const;
    // The detail of the category with the lowest value (the first of equals); empty
    // name and zeros when there is none.
    void GetLowestCategory(oxFixedString& name, f32& a, f32& b) const;
    void SetCategory(const oxFixedString& key, f32 value, const oxFixedString& name, f32 a, f32 b);
    void SetCategoryValue(const oxFixedString& key, f32 value);

    u32 m_uRichnessID = E_NO_RICHNESS;
    sczSatisfactionTable m_LayerSatisfaction;
    f32 m_fEnvironmentValue = 0.0f;
    f32 m_fValue1 = 0.0f;
    f32 m_fValue2 = 0.0f;
    f32 m_fRunningMin = s_fLargest;
    f32 m_fEnvironmentSat = 0.0f;
    f32 m_fServicesSat = 0.0f;
    f32 m_fGlobalSat = 0.0f;
    f32 m_fEnvironmentReference = 0.0f;
    f32 m_fValue3 = 0.0f;
    oxVector<sczSatisfactionCategory> m_vCategories;

private:
    const sczSatisfactionCategory* FindCategory(const oxFixedString& key) const;
};

// A list of categories without a chunk of its own: a count, then each entry. A
// stream error on the count leaves the list unchanged; a failing entry stops it.
bool sczSerializeCategories(oxStreamIO& stream, oxVector<sczSatisfactionCategory>& list);
