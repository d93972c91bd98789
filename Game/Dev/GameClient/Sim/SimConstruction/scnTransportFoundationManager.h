#pragma once
// What road pieces stand on. Here only the part the line's layout runs read:
// the tag of each foundation element kind, whose children name the single
// segments of an element.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class ctTag;
struct scnTransportFoundationRef;

class scnTransportFoundationManager : public cmBaseManager, public cmManagerInstance<scnTransportFoundationManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnTransportFoundationManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";
    enum : u32
    {
        E_FOUNDATION_KIND_COUNT = 5,
    };

    scnTransportFoundationManager();
    ~scnTransportFoundationManager() override;

    // Base Ignite, then the kind tags "RoadSectionFoundation<Kind>" from the tag
    // manager (null where the tag list lacks one).
    bool Ignite(const cmIgniteContext& context) override;
    void LookUpFoundationTags();

    // A reference with a prototype appends child m_uIndex of its kind's tag,
    // when both exist; otherwise nothing.
    void AddFoundationTag(const scnTransportFoundationRef& foundation, oxVector<ctTag*>& tags) const;

    const oxVector<ctTag*>& GetFoundationTags() const { return m_vFoundationTags; }

private:
    oxVector<ctTag*> m_vFoundationTags;
};
