#pragma once
// The PLACEMENT prototype section: which tool places the prototype, on which
// ground, which prototype places it instead (the delegate) and which one that
// delegate then places (the subrogated prototype), and the terraforming,
// edition and layer blocks every placement reads.
#include "cePrototypeSection.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "scnTransportFoundationManager.h"
#include "vplPSPlacementEdition.h"
#include "vplPSPlacementTerraforming.h"
#include "vplPsPlacementLayer.h"

OX_ENUM(vplEPlacementType, vplEPlacementType_NONE = -1, vplEPlacementType_BUILDING = 0, vplEPlacementType_ROAD,
        vplEPlacementType_EDITORELEMENT, vplEPlacementType_EARTHVIEW, vplEPlacementType_SURFACE,
        vplEPlacementType_FOREST, vplEPlacementType_PROJECT, vplEPlacementType_ROUTE, vplEPlacementType_PLAZA,
        vplEPlacementType_TERRAFORM, vplEPlacementType_BULLDOZER, vplEPlacementType_PARTICLE,
        vplEPlacementType_ENTITY_PARTICLE, vplEPlacementType_COUNT)

class vplPSPlacement : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(vplPSPlacement)

public:
    static constexpr const char* s_szPoolName = "PLACEMENT";
    static constexpr u16 E_CHUNK_VERSION = 0;

    vplPSPlacement();
    ~vplPSPlacement() override;
    // By value: every member, the blocks included; the prototype pointers as pointers.
    vplPSPlacement(const vplPSPlacement& other);
    vplPSPlacement& operator=(const vplPSPlacement& other);

    // The property tree read from the section element (which stands for the
    // first component of every path).
    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Destroy() override { return true; }
    // Chunk of version 0: every property through the iterator; a later chunk is
    // passed over and answers true.
    bool Serialize(oxStreamIO& stream) override;

    // Store the name, then resolve it through the entity manager (null for an
    // empty name or a file that does not load; a missing subrogated file is
    // reported).
    void SetDelegatePrototypeName(const oxString& name);
    void SetSubrogatedPrototypeName(const oxString& name);
    const oxString& GetDelegatePrototypeName() const { return m_sDelegatePrototype; }
    const oxString& GetSubrogatedPrototypeName() const { return m_sSubrogatedPrototype; }
    ceEntityPrototype* GetDelegatePrototype() const { return m_pDelegatePrototype; }
    ceEntityPrototype* GetSubrogatedPrototype() const { return m_pSubrogatedPrototype; }

    vplEPlacementType GetType() const { return m_eType; }
    vplEGroundType GetGroundType() const { return m_eGroundType; }
    bool GetSnapPlugToPlug() const { return m_bSnapPlugToPlug; }
    const oxString& GetLayerDisplay() const { return m_sLayerDisplay; }
    f32 GetDefaultHeightOffset() const { return m_fDefaultHeightOffset; }
    scnEFoundationAltitudeInterpolation GetForcedAltitudeInterpolation() const
    {
        return m_eForcedAltitudeInterpolation;
    }
    bool HasForcedAltitudeInterpolation() const
    {
        return m_eForcedAltitudeInterpolation != scnEFoundationAltitudeInterpolation_NONE;
    }
    const vplPSPlacementEdition& GetEditionBlock() const { return m_Edition; }
    const vplPSPlacementTerraforming& GetTerraformingBlock() const { return m_Terraforming; }
    const vplPsPlacementLayer& GetLayerConstraints() const { return m_Layers; }
    void SetTerraformingBlock(const vplPSPlacementTerraforming& block) { m_Terraforming = block; }

    // The default section of the PLACEMENT pool the entity manager lists; null without one.
    static const vplPSPlacement* s_GetDefaultSection();

    oxString m_sDelegatePrototype;
    oxString m_sSubrogatedPrototype;
    bool m_bSnapPlugToPlug = false;
    oxString m_sLayerDisplay;
    f32 m_fDefaultHeightOffset = 0.0f;
    scnEFoundationAltitudeInterpolation m_eForcedAltitudeInterpolation = scnEFoundationAltitudeInterpolation_NONE;
    vplPSPlacementEdition m_Edition;
    vplPSPlacementTerraforming m_Terraforming;
    vplEPlacementType m_eType = vplEPlacementType_NONE;
    ceEntityPrototype* m_pDelegatePrototype = nullptr;
    ceEntityPrototype* m_pSubrogatedPrototype = nullptr;
    vplPsPlacementLayer m_Layers;
    vplEGroundType m_eGroundType = vplEGroundType_TERRAIN;
};

// The PLACEMENT pool: marks the design file being read while it builds a section,
// so that a delegate naming the file back is refused rather than loaded again.
class vplPSPlacementPool : public ceTypedPrototypeSectionPool<vplPSPlacement>
{
public:
    cePrototypeSection* CreateSection() override { return ceTypedPrototypeSectionPool::CreateSection(); }
    cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) override;
};
