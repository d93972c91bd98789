#pragma once
// The attachment entries of an actor prototype, read from "actor/attachements/attachementNN" of
// its ".actor" file: each names the prototype of a child actor, the bone of the parent it hangs
// from, a motion the child loops and whether the factory spawns it with the parent. The entries
// are registered on a property set for saving and editing, each bound to its own entry.
#include <vector>

#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
class mpRootedPropertySet;
class oxXMLElement;

class lsnPrototypeAttachementEx
{
    MP_DECLARE_PROPERTY_SET(lsnPrototypeAttachementEx)

public:
    lsnPrototypeAttachementEx() = default;
    virtual ~lsnPrototypeAttachementEx() = default;
    lsnPrototypeAttachementEx(const lsnPrototypeAttachementEx&) = default;
    lsnPrototypeAttachementEx& operator=(const lsnPrototypeAttachementEx&) = default;

    // "prototypeDefinition", "motion", "bone" and "auto", bound to this entry.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    oxString m_sPrototypeDefinition;
    oxString m_sBone;
    oxString m_sMotion;
    // Set when the entry was read with a prototype; clear in a blank entry.
    bool m_bValid = false;
    bool m_bAuto = true;
};

class lsnPrototypeAttachements
{
public:
    lsnPrototypeAttachements() = default;
    virtual ~lsnPrototypeAttachements();
    lsnPrototypeAttachements(const lsnPrototypeAttachements& other);
    lsnPrototypeAttachements& operator=(const lsnPrototypeAttachements& other);

    // The entries "attachement00", "attachement01", ... under "actor/attachements" of the
    // document, appended in file order; reading stops at the fifth index missing in a row, and
    // entries without a prototype are dropped.
    void ReadAttachments(const oxXMLElement& document);
    // Each entry's set, bound to it, aggregated into the set at
    // "actor/attachements/attachementNN"; with addBlank two blank entries are appended first
    // (free slots for the editor). A null set is reported ("LIVE") and nothing is registered.
    // The entries must not be added to afterwards while the set is in use: it points at them.
    void RegisterAttachments(mpRootedPropertySet* set, bool addBlank);

    u32 GetCount() const { return m_pAttachments ? (u32)m_pAttachments->size() : 0u; }
    // The entry at the index; null past the end.
    const lsnPrototypeAttachementEx* GetAttachment(u32 index) const;

private:
    std::vector<lsnPrototypeAttachementEx>& Entries();

    std::vector<lsnPrototypeAttachementEx>* m_pAttachments = nullptr;
};
