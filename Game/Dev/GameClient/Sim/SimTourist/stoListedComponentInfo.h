#pragma once
// What the manager's numbered paths ("Hotels/Hotel01", "Companies/Company500")
// show of a listed tourism component: its component id, whether it is enabled,
// and its entity's index and design file.
#include "oxString.h"
#include "oxTypes.h"

class ceComponent;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class stoListedComponentInfo
{
public:
    stoListedComponentInfo() = default;
    virtual ~stoListedComponentInfo();

    // "ComponentType", "Enabled", "EntityIndex", "Prototype" (read-only).
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoListedComponentInfo>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoListedComponentInfo>& set);
    static mpPropertySet<stoListedComponentInfo>* ms_pPropertySet;

    // Takes the values of the component (-1, false, -1 and "" for what it lacks).
    void Fill(const ceComponent& component);

    s32 m_iComponentType = -1;
    bool m_bEnabled = false;
    s32 m_iEntityIndex = -1;
    oxString m_sPrototype;
};
