#pragma once
// Serves the measuring of the simulation: SETOPTIONS chooses the turns (and the
// one step of each, or all) that the simulation profile covers, STRESS puts the
// city under a load (every citizen leaves, every citizen loses its job, or every
// private firm is destroyed) and RENDER stops or resumes the drawing of the scene.
#include "oxEnumText.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandSimProfileType, vcmECommandSimProfileType_SETOPTIONS = 0, vcmECommandSimProfileType_STRESS,
        vcmECommandSimProfileType_RENDER)
OX_ENUM(vcmECommandSimProfileStressType, vcmECommandSimProfileStressType_QUITCITY = 0,
        vcmECommandSimProfileStressType_QUITJOB, vcmECommandSimProfileStressType_DESTROYPRIVATEFIRM)

class vcmCommandSimProfile : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandSimProfile)

public:
    explicit vcmCommandSimProfile(ccmCommandDesc* desc);
    // Acts as its kind says; always true.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the kind (a name or a number); second: for SETOPTIONS "turns;step", for
    // STRESS the load (a name or a number), for RENDER 0 or another number. False
    // without a kind, with an unreadable one, or for STRESS without a readable load.
    bool Init(const oxString* first, const oxString* second) override;

    s32 GetStepToProfile() const { return m_iStepToProfile; }
    s32 GetTurnCount() const { return m_iTurnCount; }
    bool GetRenderEnabled() const { return m_bRenderEnabled; }
    const oxEnum<vcmECommandSimProfileType>& GetType() const { return m_eType; }
    const oxEnum<vcmECommandSimProfileStressType>& GetStressType() const { return m_eStressType; }

private:
    s32 m_iStepToProfile = -1;
    s32 m_iTurnCount = -1;
    // The drawing stays on unless a RENDER command says otherwise.
    bool m_bRenderEnabled = true;
    oxEnum<vcmECommandSimProfileType> m_eType = vcmECommandSimProfileType_SETOPTIONS;
    oxEnum<vcmECommandSimProfileStressType> m_eStressType = vcmECommandSimProfileStressType_QUITCITY;
};
