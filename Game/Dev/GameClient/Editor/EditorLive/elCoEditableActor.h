#pragma once
// The editable data of an actor entry of the layout under edit (ELCOEDITABLEACTOR): it makes the
// live actor the entry names, once, when the entity is first placed, and destroys it with itself.
#include "sltCoEditableData.h"

class lsnActor;

class elCoEditableActor : public sltCoEditableData
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 35, // ELCOEDITABLEACTOR
    };

    elCoEditableActor();
    ~elCoEditableActor() override;

    // The live actor goes (through the factory), then the base.
    bool OnDestroy() override;
    // Without an actor, for an actor entry naming a prototype: the name lower-cased, a car query
    // ("/type==car") without a brand ("/mkt") given the vehicle manager's marketing filter, and
    // the actor created from it by the factory. Then the base placement.
    void PlaceEntity() override;

    lsnActor* GetActor() const { return m_pActor; }
    // The name the actor was last asked for (after the filter), empty before.
    const oxString& GetActorQuery() const { return m_sActorQuery; }

private:
    lsnActor* m_pActor = nullptr;
    oxString m_sActorQuery;
};
