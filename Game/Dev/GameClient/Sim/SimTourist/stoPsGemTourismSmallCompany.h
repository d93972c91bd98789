#pragma once
// Prototype section GEMTOURISMSMALLCOMPANY: the monthly upkeep of a tourism
// building whose books a small tourism company keeps.
#include "cePrototypeSection.h"

class oxStreamIO;

class stoPsGemTourismSmallCompany : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsGemTourismSmallCompany)
public:
    enum : s32
    {
        E_SECTION_TYPE = 30, // sbEPrototypeSection_GEMTOURISMSMALLCOMPANY
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoPsGemTourismSmallCompany();
    ~stoPsGemTourismSmallCompany() override;

    // Reads "UpkeepCostPerMonth"; a missing or unreadable value is logged and
    // leaves 0.0. Always true.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Chunk of version 1: UpkeepCostPerMonth. False, with an Error, for a damaged
    // or newer chunk.
    bool Serialize(oxStreamIO& stream) override;

    f32 GetUpkeepCostPerMonth() const { return m_fUpkeepCostPerMonth; }

    f32 m_fUpkeepCostPerMonth = 0.0f;
};
