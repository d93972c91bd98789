#pragma once
// Prototype section TOURISTHOTEL: the beds of a hotel, the richness of its
// guests and the price a new hotel asks.
#include "cePrototypeSection.h"

class stoPsTouristHotel : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsTouristHotel)
public:
    enum : s32
    {
        E_SECTION_TYPE = 16, // sbEPrototypeSection_TOURISTHOTEL
        E_MAX_RICHNESS = 4,
    };

    stoPsTouristHotel();
    ~stoPsTouristHotel() override;

    // The base's, then the richness is checked: one outside 1 to 4 is reported
    // and the hotel lodges nobody.
    bool Create(oxXML* document, oxXMLElement* element) override;

    u32 GetRichness() const { return m_uRichness; }
    u32 GetMaxTourist() const { return m_uMaxTourist; }
    f64 GetDefaultPrice() const { return m_dDefaultPriceForTourist; }
    bool HasValidRichness() const { return m_uRichness >= 1 && m_uRichness <= E_MAX_RICHNESS; }

    u32 m_uRichness = 1;
    u32 m_uMaxTourist = 1;
    f64 m_dDefaultPriceForTourist = 0.0;
};
