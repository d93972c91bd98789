#include "scnCoConstructionState.h"

#include "ceEntity.h"
#include "sczCoJobProvider.h"

scnCoConstructionState::scnCoConstructionState() { BindPool("SCNCOCONSTRUCTIONSTATE"); }

scnCoConstructionState::~scnCoConstructionState() = default;

void scnCoConstructionState::SetState(scnEConstructionState state)
{
    const scnEConstructionState old = m_eState;
    m_eState = state;
    ceEntity* entity = GetEntity();
    if (auto* provider =
            entity ? static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)) : nullptr)
        provider->OnConstructionStateChanged(old, state);
}
