#pragma once
// The simulation's class property sets meet its configuration files here:
// values are read strictly (a present value that does not convert fails the
// read and keeps the old value) and written as the property system writes them.
#include <vector>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxTypes.h"

class mpProperty;
class oxXMLElement;

// The values below element at the paths of root's subtree, bound to instance.
// Read-only properties are taken from the file only when readOnlyToo is set.
// False when a present value could not be read; the others are still read.
bool sbReadPropertiesXML(mpProperty* root, void* instance, const oxXMLElement* element, bool readOnlyToo);
// Every property of root's subtree as child elements of element.
bool sbWritePropertiesXML(mpProperty* root, void* instance, oxXMLElement* element);

// Class's set, built once, its bases' sets (base first) before it. Without a
// property manager (tools and tests that run without one) the sets are built
// straight away rather than reported.
template <class Class, class... Bases>
inline mpPropertySet<Class>* sbGetClassPropertySet()
{
    (sbGetClassPropertySet<Bases>(), ...);
    if (!mpPropertyManager::s_GetInstance() && !Class::ms_pPropertySet)
        Class::s_CreatePropertySet();
    return Class::s_GetPropertySet();
}

// The index-th object of a vector of owned pointers of the owner; null while
// the vector is shorter ("Time/Timer%02d", "SimFunction/%02d").
template <class Owner, class Member>
class sbPointerVectorAccess : public mpAggregationAccessMethod<Owner, Member>
{
public:
    sbPointerVectorAccess(std::vector<Member*> Owner::*vector, u32 index) : m_Vector(vector), m_uIndex(index) {}
    Member* GetMember(Owner* owner) const override
    {
        if (!owner)
            return nullptr;
        const std::vector<Member*>& vector = owner->*m_Vector;
        return m_uIndex < vector.size() ? vector[m_uIndex] : nullptr;
    }

private:
    std::vector<Member*> Owner::*m_Vector;
    u32 m_uIndex;
};
