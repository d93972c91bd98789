#pragma once
// Drops the bindings of chosen entry kinds whose collision box does not lie
// on the entity, with every binding below a dropped one.
#include "oxVector.h"
#include "sltLayoutBindingFilter.h"
#include "sltLayoutTypes.h"

class ceComponent;
class ceEntity;

class sltCollisionBoxFilter : public sltLayoutBindingFilter
{
public:
    // The entity of the component; a null component leaves it as it is.
    void SetEntityFromComponent(const ceComponent* component);
    void SetEntity(ceEntity* entity) { m_pEntity = entity; }
    ceEntity* GetEntity() const { return m_pEntity; }
    void AddType(sltELayoutEntryType type) { m_vTypes.push_back((s32)type); }
    const oxVector<s32>& GetTypes() const { return m_vTypes; }

    // The decision on the binding at that place of the last Prepare.
    bool IsAccepted(u32 index) override { return index < m_vKeep.size() && m_vKeep[index] != 0; }
    // Judges the bindings in order, so that a binding sees the decision on a
    // parent judged before it.
    bool Prepare(const oxVector<sltLayoutEntryBinding*>& bindings) override;

private:
    enum : u8
    {
        E_DROPPED = 0,
        E_KEPT = 1,
        E_UNMARKED = 2,
    };
    bool Judge(const sltLayoutEntryBinding* binding, u32 index);
    bool IsListedType(s32 type) const;

    oxVector<s32> m_vTypes;
    ceEntity* m_pEntity = nullptr;
    oxVector<u8> m_vKeep;
    // The mark of each binding judged in this run, by place.
    oxVector<u8> m_vMarks;
};
