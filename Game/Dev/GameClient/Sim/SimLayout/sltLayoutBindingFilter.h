#pragma once
// The base of the binding filters: prepared once on an instance's bindings,
// it then answers index by index whether a binding stays.
#include "oxVector.h"

class sltLayoutEntryBinding;
class sltLayoutInstance;

class sltLayoutBindingFilter
{
public:
    virtual ~sltLayoutBindingFilter() = default;
    virtual bool IsAccepted(u32 index)
    {
        (void)index;
        return true;
    }
    // Keeps a copy of the vector; true.
    virtual bool Prepare(const oxVector<sltLayoutEntryBinding*>& bindings)
    {
        m_apBindings = bindings;
        return true;
    }
    // Prepare on the instance's bindings; false when the filter does not apply.
    virtual bool PrepareInstance(sltLayoutInstance& instance);
    // IsAccepted of the binding's first position in the prepared copy; false
    // when it is not there.
    virtual bool IsBindingAccepted(const sltLayoutEntryBinding* binding);

protected:
    oxVector<sltLayoutEntryBinding*> m_apBindings;
};
