#pragma once
// Property aggregation of element index of a vector of object pointers held by the
// owner: the pointed-to object, null while the vector is shorter.
#include "mpProperty.h"
#include "oxVector.h"

template <class Owner, class Member>
class slaPointerVectorAccess : public mpAggregationAccessMethod<Owner, Member>
{
public:
    slaPointerVectorAccess(oxVector<Member*> Owner::*vector, u32 index) : m_Vector(vector), m_Index(index) {}
    Member* GetMember(Owner* owner) const override
    {
        if (!owner)
            return nullptr;
        oxVector<Member*>& vector = owner->*m_Vector;
        return m_Index < (u32)vector.size() ? vector[m_Index] : nullptr;
    }

private:
    oxVector<Member*> Owner::*m_Vector;
    u32 m_Index;
};
