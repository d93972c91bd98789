#pragma once
// Prototype section PARKENTRANCE: the tourists an entrance outside any gem
// domain lets in per day, and the gem domain an entrance may belong to.
#include "cePrototypeSection.h"
#include "oxFixedString.h"

class stoPsParkEntrance : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsParkEntrance)
public:
    enum : s32
    {
        E_SECTION_TYPE = 15, // sbEPrototypeSection_PARKENTRANCE
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoPsParkEntrance();
    ~stoPsParkEntrance() override;

    // One chunk of version 1: capacity, domain flag, parent domain name. False
    // for a damaged chunk.
    bool Serialize(oxStreamIO& stream) override;

    u32 GetMaxTourist() const { return m_uMaxTourist; }
    bool IsDomainEnabled() const { return m_bDomainEnabled; }
    const oxFixedString& GetParentDomain() const { return m_strParentDomain; }

    u32 m_uMaxTourist = 0;
    bool m_bDomainEnabled = false;
    oxFixedString m_strParentDomain;
};
