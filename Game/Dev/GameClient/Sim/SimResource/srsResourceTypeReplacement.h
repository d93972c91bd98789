#pragma once
// A replacement rule of a resource type, keyed by the name of the related
// resource: how readily the child resource takes the parent one and back.
#include "oxFixedString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class srsResourceTypeProto;
template <class Class>
class mpPropertySet;

class srsResourceTypeReplacement
{
public:
    static constexpr f32 s_fInitialChildAcceptParentPercent = 50.0f;
    static constexpr f32 s_fInitialParentAcceptChildPercent = 100.0f;

    srsResourceTypeReplacement() = default;
    explicit srsResourceTypeReplacement(const oxFixedString& keyName) : m_KeyName(keyName) {}
    virtual ~srsResourceTypeReplacement() = default;
    srsResourceTypeReplacement(const srsResourceTypeReplacement&) = default;
    srsResourceTypeReplacement& operator=(const srsResourceTypeReplacement&) = default;

    // "KeyName", "ChildAcceptParentPercent", "ParentAcceptChildPercent".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceTypeReplacement>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceTypeReplacement>& set);
    static mpPropertySet<srsResourceTypeReplacement>* ms_pPropertySet;

    oxFixedString m_KeyName;
    f32 m_fChildAcceptParentPercent = s_fInitialChildAcceptParentPercent;
    f32 m_fParentAcceptChildPercent = s_fInitialParentAcceptChildPercent;
    // The prototype of the related resource; not owned, copied with the rule, never saved.
    srsResourceTypeProto* m_pLinkedProto = nullptr;
};
