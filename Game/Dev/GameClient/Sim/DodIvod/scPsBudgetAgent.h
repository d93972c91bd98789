#pragma once
// Prototype section BUDGETAGENT: a building's economy (upkeep, public, annex or
// city-link kind, blueprint step, ignored budget lines, margin limits, the layers
// its production is sensitive to, the budget categories paying its subsidy).
#include <vector>

#include "cePrototypeSection.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxString.h"

OX_ENUM(scETransportInterCity, scETransportInterCity_no = 0, scETransportInterCity_road, scETransportInterCity_rail,
        scETransportInterCity_sea, scETransportInterCity_air, scETransportInterCity_highway,
        scETransportInterCity_Number)

// One layer whose value raises or lowers the building's production, in percent.
class scBudgetAgentSensitivity
{
    MP_DECLARE_PROPERTY_SET(scBudgetAgentSensitivity)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };
    static constexpr f32 s_fUnsetThreshold = 3.4028235e38f;

    scBudgetAgentSensitivity() = default;
    scBudgetAgentSensitivity(const scBudgetAgentSensitivity&) = default;
    scBudgetAgentSensitivity& operator=(const scBudgetAgentSensitivity&) = default;
    virtual ~scBudgetAgentSensitivity();

    virtual void GetIterator(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    // Its own chunk, version 1; a version-0 chunk holds nothing.
    bool Serialize(oxStreamIO& stream);

    oxFixedString m_Layer;
    f32 m_fMaxPercent = 0.0f;
    f32 m_fMinPercent = 0.0f;
    f32 m_fWarningPercentThreshold = s_fUnsetThreshold;
};

class scPsBudgetAgent : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(scPsBudgetAgent)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 15,
    };
    static constexpr u32 E_SENSITIVITY_PATHS = 30;
    static constexpr s32 E_NO_MARGIN_LIMIT = 0x7FFFFFFF;

    scPsBudgetAgent();
    ~scPsBudgetAgent() override;

    // Always true: what the element lacks keeps its default.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Chunk version 15 (version 0: the property set's serialised form). False
    // when a stored list cannot fit in the chunk or the stream fails.
    bool Serialize(oxStreamIO& stream) override;

    bool IsBlueprint() const { return !m_Blueprint.IsEmpty(); }
    bool HasFirmType(u32 index) const;
    std::vector<u32>& GetFirmTypeIndices() { return m_vFirmTypeIndices; }

    s32 GetUpkeepCost() const { return m_iUpkeepCost; }
    const oxFixedString& GetCityLinkLayer() const { return m_strCityLinkLayer; }
    const oxVector<scBudgetAgentSensitivity>& GetSensitivities() const { return m_vSensitivities; }
    const oxEnum<scETransportInterCity>& GetIsCityLink() const { return m_IsCityLink; }
    // IsCityLink is not no: a kind of link, or a value left unset by the file.
    bool IsCityLinkBuilding() const
    {
        return !(m_IsCityLink.IsValid() && m_IsCityLink.GetValue() == scETransportInterCity_no);
    }
    const oxVector<oxFixedString>& GetBudgetExpenseCategory() const { return m_vBudgetExpenseCategory; }
    const oxString& GetUnlockCondition() const { return m_sUnlockCondition; }
    const oxFixedString& GetBlueprint() const { return m_Blueprint; }
    u32 GetBlueprintStep() const { return m_uBlueprintStep; }
    const oxFixedString& GetBlueprintFileNextStep() const { return m_BlueprintFileNextStep; }

    bool m_bForceMaxEfficiency = false;
    bool m_bIgnoreSalaryCosts = false;
    bool m_bIgnoreResourcesPaid = false;
    bool m_bIgnoreResourcesSold = false;
    oxFixedString m_strCityLinkLayer;
    oxVector<scBudgetAgentSensitivity> m_vSensitivities;
    oxEnum<scETransportInterCity> m_IsCityLink = scETransportInterCity_no;
    oxVector<oxFixedString> m_vBudgetExpenseCategory;
    bool m_bHasFinancialProtection = false;
    oxString m_sUnlockCondition;
    bool m_bIsPublicBuilding = false;
    bool m_bIsAnnexBuilding = false;
    s32 m_iUpkeepCost = 0;
    bool m_bCitizenProvider = false;
    oxFixedString m_Blueprint;
    u32 m_uBlueprintStep = 0;
    oxFixedString m_BlueprintFileNextStep;
    u32 m_uCityLinkPlanetRange = 0;
    f32 m_fTaxesMinMalus = 0.0f;
    f32 m_fTaxesMaxMalus = 0.0f;
    std::vector<u32> m_vFirmTypeIndices;
    // Set when the firm types' prototype lists have looked at this section: a
    // prototype loaded after them is matched when its first building is added.
    bool m_bFirmTypesMatched = false;
    s32 m_iMaxMonthlyBenefit = E_NO_MARGIN_LIMIT;
    s32 m_iMaxMonthlyDeficit = E_NO_MARGIN_LIMIT;

private:
    void DeriveCityLinkLayer();
    bool SerializeFields(oxStreamIO& stream, u16 version);
    bool SerializeSensitivities(oxStreamIO& stream);
};
