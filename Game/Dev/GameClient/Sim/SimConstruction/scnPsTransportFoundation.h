#pragma once
// Prototype section TRANSPORTFOUNDATION: for which road clearances a foundation
// prototype (bridge or tunnel) is chosen, how far the choice spreads, how many
// segments each element covers, how many decks stand between piers, and where
// each element may appear and stay valid.
#include "cePrototypeSection.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"
#include "scnTransportFoundationRef.h"

class scnPsTransportFoundation : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(scnPsTransportFoundation)
public:
    enum : s32
    {
        E_SECTION_TYPE = 21, // sbEPrototypeSection_TRANSPORTFOUNDATION
    };
    enum : u16
    {
        E_CHUNK_VERSION = 8,
    };
    static constexpr f32 s_fNoLimit = 1000000.0f;

    scnPsTransportFoundation();
    ~scnPsTransportFoundation() override;

    // The three per-element lists from the children "Elements",
    // "AltitudeValidityRange" and "AltitudeAppearanceRange"; a propagation range of
    // (0, 0) becomes the altitude range.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Version 8 written; 0 (the property form) to 8 read. A damaged chunk is
    // reported and leaves the section as it was.
    bool Serialize(oxStreamIO& stream) override;

    const P2f& GetAltitudeRange() const { return m_AltitudeRange; }
    const P2f& GetAltitudePropagationRange() const { return m_AltitudePropagationRange; }
    const oxVector<u32>& GetElements() const { return m_vElements; }
    u32 GetElement(u32 type) const { return type < m_vElements.size() ? m_vElements[type] : 0; }
    u32 GetMaxDeckBeforePier() const { return m_uMaxDeckBeforePier; }
    u32 GetMaxDeckBetweenPier() const { return m_uMaxDeckBetweenPier; }
    bool GetAllowBeginOnlyBridge() const { return m_bAllowBeginOnlyBridge; }
    bool GetAllowDoubleDeckBefore() const { return m_bAllowDoubleDeckBefore; }
    const oxVector<P2f>& GetAltitudeAppearanceRange() const { return m_vAltitudeAppearanceRange; }
    const oxVector<P2f>& GetAltitudeValidityRange() const { return m_vAltitudeValidityRange; }
    P2f GetAppearanceRange(u32 type) const;
    bool GetUseWaterReference() const { return m_bUseWaterReference; }
    const mgColor& GetDebugColor() const { return m_DebugColor; }

    // Both ends of the altitude range below 0: a tunnel.
    bool IsUnderground() const;
    // Whether the point's clearance fits the element type's validity range; tooLow
    // tells which end it misses. The ground comes from the level manager (the water
    // level when higher and the section says so); a type without range is valid.
    bool CheckAltitudeValidity(const P3f& point, u32 type, bool& tooLow) const;
    // The same against a given ground height and water level.
    bool CheckAltitudeValidity(const P3f& point, u32 type, f32 terrain, f32 water, bool& tooLow) const;

    // Reads "min max" (blanks before each number, one separator after the first);
    // false when the text holds fewer than two numbers.
    static bool s_ReadRange(const char* text, P2f& out);

    mgColor m_DebugColor;
    u32 m_uMinElement = 0;
    u32 m_uMaxElement = 20;
    P2f m_AltitudeRange{0.0f, 0.0f};
    P2f m_AltitudePropagationRange{0.0f, 0.0f};
    u32 m_uMaxDeckBeforePier = 0;
    u32 m_uMaxDeckBetweenPier = 0;
    oxVector<u32> m_vElements;
    bool m_bAllowBeginOnlyBridge = false;
    bool m_bAllowDoubleDeckBefore = false;
    oxVector<P2f> m_vAltitudeValidityRange;
    bool m_bUseWaterReference = false;
    oxVector<P2f> m_vAltitudeAppearanceRange;
};
