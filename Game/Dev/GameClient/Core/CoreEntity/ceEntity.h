#pragma once
// An entity: the list of its components, in the order of its pattern's pools.
// It does not own them (their pools do). It carries what the messengers need:
// validity and the hand-over of a message to every component.
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
class cmeMessage;

class ceEntity
{
public:
    ceEntity();
    virtual ~ceEntity();
    ceEntity(const ceEntity&) = delete;
    ceEntity& operator=(const ceEntity&) = delete;

    // Valid from construction until Destroy.
    bool IsValid() const { return m_bValid; }
    // Detaches every component and leaves the entity invalid.
    void Destroy();

    // Appends a component (which must not belong to another entity); false when refused.
    bool AddComponent(ceComponent* component);
    u32 GetComponentCount() const { return (u32)m_vpComponents.size(); }
    ceComponent* GetComponentAt(u32 index) const;
    // Takes the component out of the list (a component leaving on its destruction does it).
    bool RemoveComponent(ceComponent* component);

    // Calls OnMessage (code, message) on each component in order; nothing for an invalid entity.
    void SendToComponents(s32 code, const cmeMessage& message);

private:
    oxVector<ceComponent*> m_vpComponents;
    bool m_bValid;
};
