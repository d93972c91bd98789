#pragma once
// Prototype section GEMDOMAIN: the name of a gem domain, which its park entrances
// and activities name, and the dynamic parameters of the domain's activity.
#include "cePrototypeSection.h"
#include "oxFixedString.h"
#include "stoPsTouristActivity.h"

class stoPsGemDomain : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsGemDomain)
public:
    enum : s32
    {
        E_SECTION_TYPE = 31, // sbEPrototypeSection_GEMDOMAIN
    };
    static constexpr u16 E_CHUNK_VERSION = 2;

    stoPsGemDomain();
    ~stoPsGemDomain() override;

    // "Name" (interned) and the "Activity" block. A missing name is logged as an
    // error naming the file and answers false; the domain keeps the empty name.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // One chunk of version 2: from 2 the dynamic parameters' chunk, from 1 the
    // name. False for a damaged chunk.
    bool Serialize(oxStreamIO& stream) override;

    const oxFixedString& GetName() const { return m_strName; }
    // Null while the parameters are not defined.
    stoPsDynamicActivityParameters* GetDynamicParameters()
    {
        return m_DynamicParameters.IsDefined() ? &m_DynamicParameters : nullptr;
    }

    oxFixedString m_strName;
    stoPsDynamicActivityParameters m_DynamicParameters;
};
