#pragma once
// The gem construction state (SGMCOCONSTRUCTIONSTATE, type 61, a kind of 14): a
// gem's state follows its company's member buildings. Changes go to the members,
// the progress is the most advanced member's, and the demolition ends once no
// member with a construction state is left.
#include "oxVector.h"
#include "scnCoConstructionState.h"

class sgmCoConstructionState : public scnCoConstructionState
{
public:
    enum : s32
    {
        E_GEM_COMPONENT_TYPE = 61,
        E_COMPANY_COMPONENT = 58,
    };
    enum : u16
    {
        E_WRAPPER_VERSION = 0,
    };
    enum : s32
    {
        E_FIRST_WRAPPED_FILE_VERSION = 25,
    };

    sgmCoConstructionState();
    ~sgmCoConstructionState() override;

    // Before file version 25 the base chunk alone, after which the gem is in service;
    // from 25 a wrapper chunk around it.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    f32 GetProgress(s32 state) const override;
    bool Update(f32 dt) override;
    void SetState(s32 state) override;

private:
    // The members of the entity's company; false without a company.
    bool GetMembers(oxVector<ceEntity*>& members) const;
    // The member's construction state, unless it is this one.
    const scnCoConstructionState* MemberState(ceEntity* member) const;

    bool m_bForwarding = false;
};
