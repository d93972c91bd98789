#pragma once
// The construction state of a building; only NORMAL is in service. Each change is
// told to the job provider of the entity.
#include "ceComponent.h"
#include "oxTypes.h"

enum scnEConstructionState : s32
{
    scnEConstructionState_EMPTY = 0,
    scnEConstructionState_CONSTRUCTING = 1,
    scnEConstructionState_NORMAL = 2,
    scnEConstructionState_DESTROYING = 3,
    scnEConstructionState_UPGRADING = 4,
    scnEConstructionState_COUNT = 5,
};

class scnCoConstructionState : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 14, // SCNCOCONSTRUCTIONSTATE
    };

    scnCoConstructionState();
    ~scnCoConstructionState() override;

    scnEConstructionState GetState() const { return m_eState; }
    // Stores the state, then the entity's job provider hears of the change.
    void SetState(scnEConstructionState state);

private:
    scnEConstructionState m_eState = scnEConstructionState_EMPTY;
};
