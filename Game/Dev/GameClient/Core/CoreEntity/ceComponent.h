#pragma once
// Base of the components that make up an entity. It carries what the
// messengers need: its entity and the message hook.
#include "oxTypes.h"

class ceEntity;
class cmeMessage;

class ceComponent
{
public:
    ceComponent();
    virtual ~ceComponent();
    ceComponent(const ceComponent&) = delete;
    ceComponent& operator=(const ceComponent&) = delete;

    ceEntity* GetEntity() const { return m_pEntity; }

    // A message handed to the entity's components; code is the messenger's domain
    // (0 simulation, 2 view). The base does nothing.
    virtual void OnMessage(s32 code, const cmeMessage& message);

private:
    friend class ceEntity;
    ceEntity* m_pEntity;
};
