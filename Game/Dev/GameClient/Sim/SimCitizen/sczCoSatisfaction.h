#pragma once
// The satisfaction component of a home: the raw value of each data layer at the
// building and the building's satisfaction for its richness level, kept between
// two passes of the satisfaction update, and saved with the city.
#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "sczSatisfactionRichness.h"
#include "sczSatisfactionTable.h"

class cbSerializeTag;

class sczCoSatisfaction : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 10, // SCZCOSATISFACTION
    };
    enum : u16
    {
        E_CHUNK_VERSION = 9,
        E_VERSION_REARMED = 8,      // carries nothing: the countdown is re-armed on load
        E_LAST_SKIPPED_VERSION = 6, // older chunks are skipped whole
    };

    sczCoSatisfaction();
    ~sczCoSatisfaction() override;

    // Resets the satisfaction (no richness); true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Version 9 keeps the countdown, the candidate scores, the layer values and the
    // satisfaction, so a loaded home goes on as it was; version 8 carries nothing and
    // re-arms the countdown on load; version 7 keeps the layer values and drops its
    // stored satisfactions; 6 and older are skipped.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The category list of the satisfaction, read by position by the citizens.
    f32 GetCategoryValue(const oxFixedString& key) const { return m_Satisfaction.GetCategoryValue(key); }
    void SetCategoryValue(const oxFixedString& key, f32 value) { m_Satisfaction.SetCategoryValue(key, value); }
    const oxVector<sczSatisfactionCategory>& GetCategories() const { return m_Satisfaction.m_vCategories; }

    u32 m_uUpdateCountdown = 0;
    bool m_bToUpdate = true;
    // As a housing candidate: the richness id it was last scored for (-1: never
    // eligible), its placement score (the largest float: not eligible) and how
    // attractive the place is, which the residence update refreshes.
    s32 m_iCandidateRichness = 0;
    f32 m_fPlacementScore = sczSatisfactionRichness::s_fLargest;
    f32 m_fAttractiveness = 0.0f;
    sczSatisfactionTable m_LayerValues;
    sczSatisfactionRichness m_Satisfaction;

private:
    bool SerializeState(oxStreamIO& stream, cbSerializeTag& tag);
};
