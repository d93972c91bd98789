#pragma once
// The live layer's layout entries without content of their own beyond flags: an actor spawned
// from an actor prototype (a file or a query the prototype database resolves), and a beacon, a
// named point.
#include "sltLayoutEntry.h"

class lsnLayoutEntryActor : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(lsnLayoutEntryActor)
public:
    lsnLayoutEntryActor() : sltLayoutEntry(sltELayoutEntryType_ACTOR) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetPrototype() const { return m_sPrototype; }
    void SetPrototype(const oxString& prototype) { m_sPrototype = prototype; }
    bool IsDefaultVisible() const { return m_bDefaultVisible; }
    bool IsAlwaysVisible() const { return m_bAlwaysVisible; }

    oxString m_sPrototype;
    bool m_bDefaultVisible = true;
    bool m_bAlwaysVisible = false;
};

class lsnLayoutEntryBeacon : public sltLayoutEntry
{
public:
    lsnLayoutEntryBeacon() : sltLayoutEntry(sltELayoutEntryType_BEACON) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
};
