#pragma once
// Prototype section TRANSPORTLINE: the tile length and width of a road or rail
// piece, its pavements, and the limits and permissions the network consults.
#include "cePrototypeSection.h"
#include "mmPnt.h"

class stPsTransportLine : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stPsTransportLine)
public:
    stPsTransportLine();
    ~stPsTransportLine() override;

    // Reads the section's values; a TRANSPORTLINE section makes no check of its own, so
    // its creation never fails.
    bool Create(oxXML* document, oxXMLElement* element) override;
    bool PostCreate() { return true; }
    // Chunk of version 6; version 0 holds the properties as a tree.
    bool Serialize(oxStreamIO& stream) override;

    // The largest finite float when no positive limit is set.
    f32 GetMaxLength() const;
    // The slope limit is kept as a tangent and shown in degrees.
    f32 GetMaxSlopeDeg() const;
    void SetMaxSlopeDeg(f32 degrees);

    const P2f& GetDimension() const { return m_vDimension; }
    const P2f& GetPavementWidth() const { return m_vPavementWidth; }
    bool GetAllowIntersection() const { return m_bAllowIntersection; }
    bool GetAllowSnap() const { return m_bAllowSnap; }
    f32 GetMaxSlope() const { return m_fMaxSlope; }
    bool GetAllowExternCollision() const { return m_bAllowExternCollision; }
    bool GetAllowCrossedLineBreakUp() const { return m_bAllowCrossedLineBreakUp; }
    f32 GetMaxAngleBetweenSections() const { return m_fMaxAngleBetweenSections; }

    P2f m_vDimension{40.0f, 20.0f};
    P2f m_vPavementWidth{5.0f, 5.0f};
    bool m_bAllowIntersection = true;
    bool m_bAllowSnap = true;
    f32 m_fMaxLength = 0.0f;
    f32 m_fMaxSlope = 2.0f;
    bool m_bAllowExternCollision = true;
    bool m_bAllowCrossedLineBreakUp = true;
    f32 m_fMaxAngleBetweenSections = 180.0f;
};
