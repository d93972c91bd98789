#pragma once
// The sim-info messages of one entity (those the sim-info manager's catalogue
// defines, in priority order) and the floating icons asked for over it.
#include <string>
#include <vector>

#include "ceComponent.h"
#include "vinMessageCollection.h"

class saCoSimAlert;

class vinCoSimInfo : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 11, // VINCOSIMINFO
        E_MAX_ICONS = 8,
    };
    static constexpr const char* s_szIconAtlas = "Data/Interface/Icons/icon_atlas.xml";

    vinCoSimInfo();
    ~vinCoSimInfo() override;

    void ClearMessages() { m_oMessages.Clear(); }
    // False (nothing added) for a key the catalogue does not define, or without a sim-info
    // manager; the message takes its prototype's default priority (negative ones as 0) and the
    // prototype, and goes to the collection.
    bool AddMessageByKey(const oxString& key);
    // The messages become those of the entity's alerts that the catalogue defines,
    // each alert name looked up in upper case.
    void UpdateFromAlerts(const saCoSimAlert& alerts);
    const vinMessageCollection& GetMessages() const { return m_oMessages; }
    vinMessageCollection& GetMessages() { return m_oMessages; }

    // An icon shown over the entity: its name, value and atlas (the default atlas
    // when none is given). The last E_MAX_ICONS stay for the display to draw.
    struct Icon
    {
        std::string m_strName;
        f32 m_fValue;
        std::string m_strAtlas;
    };
    void ShowIcon(const char* name, f32 value, const char* atlas = nullptr);
    const std::vector<Icon>& GetIcons() const { return m_vIcons; }

    // The sim-info link entries (sbSimLinks) this component answers.
    static void s_LinkClear(ceComponent* simInfo);
    static bool s_LinkAdd(ceComponent* simInfo, const char* message);
    static void s_LinkPost(ceComponent* simInfo, const char* icon, f32 value);

private:
    static vinCoSimInfo* s_Of(ceComponent* component);

    vinMessageCollection m_oMessages;
    std::vector<Icon> m_vIcons;
};
