#pragma once
// The ENTITYPOSITION prototype section: the collision box of the entity and the
// flags the placement tools and the road rules read.
#include "cePrototypeSection.h"
#include "mmPnt.h"
#include "mpPropertySet.h"

class mpProperty;

class sbPsEntityPosition : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(sbPsEntityPosition)

public:
    enum : u16
    {
        E_CHUNK_VERSION = 8,
    };
    enum : s32
    {
        E_SECTION_TYPE = 22, // ENTITYPOSITION
    };

    sbPsEntityPosition();
    ~sbPsEntityPosition() override;

    // The class properties below the element ("EntityPosition/..."); missing ones keep
    // their defaults. Every section is accepted.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Fields added by later versions keep their defaults in older chunks.
    bool Serialize(oxStreamIO& stream) override;

    // (box size x, box size y, box height).
    P3f GetShapeSize() const { return P3f(m_oSize.x, m_oSize.y, m_fHeight); }
    void SetShapeSize(const P3f& size)
    {
        m_oSize = P2f(size.x, size.y);
        m_fHeight = size.z;
    }

    P2f GetDimension() const { return m_oSize; }
    void SetDimension(const P2f& size) { m_oSize = size; }
    f32 GetHeight() const { return m_fHeight; }
    void SetHeight(f32 height) { m_fHeight = height; }

    P2f m_oSize{0.0f, 0.0f};
    f32 m_fHeight = 40.0f;
    bool m_bUseCollisionShape = true;
    bool m_bUsePlugOrientationForSnap = true;
    bool m_bAllowSnapAround = true;
    bool m_bGardenAsCarpet = false;
    bool m_bMustConnectToRoad = true;
    f32 m_fFundamentHeight = 40.0f;
    bool m_bUseWaterBorderOrientation = false;
    bool m_bRoadBuilding = false;
    bool m_bPlugValidationMustMatchTracks = true;
    bool m_bSnapOnTerrainOnly = false;
};
