#pragma once
// The gem tourism-building section of an entity prototype (tag
// "GEMTOURISMBUILDING"): the design data of the building's four upgrade levels
// ("Upgrades/Upgrade1" to "Upgrades/Upgrade4") and its name ("Name"), read
// once from the section's node and read-only afterwards.
#include "cePrototypeSection.h"
#include "gtbPsRecords.h"

class pesPsGemTourismBuilding : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(pesPsGemTourismBuilding)
public:
    // The section's name in design files.
    static constexpr const char* s_szName = "GemTourismBuilding";
    static constexpr const char* s_szPoolName = "GEMTOURISMBUILDING";
    static constexpr u32 E_UPGRADE_COUNT = 4;
    static constexpr u16 E_CHUNK_VERSION = 1;
    // The prototype section type of the VIEW section holding the name key.
    static constexpr s32 E_VIEW_SECTION_TYPE = 32;

    pesPsGemTourismBuilding();
    ~pesPsGemTourismBuilding() override;

    // Reads every property from the section's own node; the reader's result.
    bool Create(oxXML* document, oxXMLElement* element) override;
    bool PostCreate() { return true; }
    // Chunk of version 1 holding the property tree; a chunk of version 0 holds nothing.
    bool Serialize(oxStreamIO& stream) override;

    oxVector<gtbPsUpgrade>& GetUpgrades() { return m_vUpgrades; }
    const oxVector<gtbPsUpgrade>& GetUpgrades() const { return m_vUpgrades; }
    // The stored name; an empty one is first filled from the VIEW section's
    // "View/NameKey" less its first character, and kept.
    const oxFixedString& GetName();
    // The name key of the prototype's VIEW section (that pool's default section
    // when it has none) less its first character; empty without one.
    static oxFixedString s_ViewName(ceEntityPrototype* prototype);

    oxVector<gtbPsUpgrade> m_vUpgrades;
    oxFixedString m_Name;
};
