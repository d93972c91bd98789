#pragma once
// Placement feedback: the definitions of the feedbacks the placement tools show,
// found by their ID.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxVector.h"

// The road errors lie strictly between ERROR_BEGINROAD and ERROR_ENDROAD.
OX_ENUM(scnEFeedbackStandardInfo, scnEFeedbackStandardInfo_INFO_TREE_DESTRUCTION = 0,
        scnEFeedbackStandardInfo_ERROR_BEGINROAD = 6, scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION = 7,
        scnEFeedbackStandardInfo_ERROR_ROAD_INVALID_JUNCTION = 8, scnEFeedbackStandardInfo_ERROR_ROAD_ACUTE_ANGLE = 9,
        scnEFeedbackStandardInfo_ERROR_ROAD_TOO_SMALL = 10, scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG = 11,
        scnEFeedbackStandardInfo_ERROR_ROAD_SLOPE_TOO_HIGH = 12,
        scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION = 13,
        scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDTUNNEL = 14,
        scnEFeedbackStandardInfo_ERROR_ROAD_JUNCTION_TOOCOMPLEX = 15,
        scnEFeedbackStandardInfo_ERROR_ROAD_FOUNDATION_UNDERWATERTERRAFORM = 16,
        scnEFeedbackStandardInfo_ERROR_ROAD_SECTION_ACUTE_ANGLE = 17, scnEFeedbackStandardInfo_ERROR_ENDROAD = 18)

// One feedback the placement tools show: filled from its definition, placed at a point.
class scnPlacementFeedback
{
public:
    scnPlacementFeedback() = default;
    virtual ~scnPlacementFeedback() = default;

    u8 m_bFeedback = 0;
    oxFixedString m_sDefinitionId;
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
};

class scnFeedbackDefinition
{
public:
    explicit scnFeedbackDefinition(const char* id) : m_sId(id) {}
    virtual ~scnFeedbackDefinition() = default;
    // Fills a feedback object from this definition.
    virtual void Apply(scnPlacementFeedback& feedback) const { feedback.m_sDefinitionId = m_sId; }
    const oxFixedString& GetId() const { return m_sId; }

private:
    oxFixedString m_sId;
};

class scnFeedbackManager : public cmBaseManager, public cmManagerInstance<scnFeedbackManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnFeedbackManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";

    scnFeedbackManager();
    ~scnFeedbackManager() override;

    // Owned from now on; a definition of a known ID replaces the older one.
    void AddDefinition(scnFeedbackDefinition* definition);
    // The definition whose ID the text's "ID" element names; null when the text is
    // empty, does not parse or names none.
    scnFeedbackDefinition* FindDefinition(const char* xml) const;

private:
    oxVector<scnFeedbackDefinition*> m_vpDefinition;
};
