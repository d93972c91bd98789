#pragma once
// Prototype section CONSTRUCTION: how long a building takes to build and to pull
// down, whether it may be pulled down and with a confirmation, whether it is a
// zone plot, and the placement tool type that places it.
#include "cePrototypeSection.h"
#include "oxFixedString.h"

class scnPsConstruction : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(scnPsConstruction)
public:
    enum : s32
    {
        E_SECTION_TYPE = 13, // sbEPrototypeSection_CONSTRUCTION
    };
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    scnPsConstruction();
    ~scnPsConstruction() override;

    // Version 3 written; 0 (the property form) to 3 read. A newer or damaged chunk
    // is reported and leaves the section as it was.
    bool Serialize(oxStreamIO& stream) override;

    // Constructing/TimeStep for CONSTRUCTING and UPGRADING, Destroying/TimeStep for
    // DESTROYING, 0 for any other value.
    f32 GetTimeStep(s32 state) const;
    bool IsDestroyable() const { return m_bIsDestroyable; }
    bool IsAskForDestroyRequired() const { return m_bIsAskForDestroyRequired; }
    bool IsZoneConstruction() const { return m_bIsZoneConstruction; }
    const oxFixedString& GetPlacementType() const { return m_strPlacementType; }

    bool m_bIsDestroyable = true;
    bool m_bIsAskForDestroyRequired = false;
    bool m_bIsZoneConstruction = false;
    f32 m_fConstructingTimeStep = 5.0f;
    f32 m_fDestroyingTimeStep = 2.0f;
    oxFixedString m_strPlacementType;
};
