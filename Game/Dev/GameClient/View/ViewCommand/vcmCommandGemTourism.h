#pragma once
// The player's choice of tourist profile for the current gem domain (a ski
// resort, a beach): the length of the tourists' stay, their four attractiveness
// weights and their richness id. Allocated from the gem pool ("_GEM").
#include "oxEnumText.h"
#include "vcmCommandBase.h"
#include "vcmTouristProfile.h"

OX_ENUM(vcmECommandGemTourismType, vcmECommandGemTourismType_UNKNOWNCOMMAND = 0,
        vcmECommandGemTourismType_SETTOURISTPROFILE, vcmECommandGemTourismType_COUNT)

class vcmCommandGemTourism : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandGemTourism)

public:
    enum : u32
    {
        E_GEM_POOL = 15, // "_GEM"
    };

    explicit vcmCommandGemTourism(ccmCommandDesc* desc);
    ~vcmCommandGemTourism() override;
    // SETTOURISTPROFILE hands the profile to the tourist manager (true); anything else
    // does nothing (false).
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: SETTOURISTPROFILE (any case) or 1; second: duration;consumer;sociability;
    // athletic;gluttony;richness. Fewer than six fields are reported and change nothing;
    // another sub-command is reported and refused.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandGemTourismType>& GetSubCommand() const { return m_eSubCommand; }
    const vcmTouristProfile& GetTouristProfile() const { return m_TouristProfile; }

private:
    oxEnum<vcmECommandGemTourismType> m_eSubCommand = vcmECommandGemTourismType_UNKNOWNCOMMAND;
    vcmTouristProfile m_TouristProfile;
};
