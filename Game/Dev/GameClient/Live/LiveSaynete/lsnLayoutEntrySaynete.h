#pragma once
// The live layer's scene entry: the ".saynete" file started for it, whether the started scene
// stays visible, and the remap list renaming the started scene's actor slots to entries of the
// layout around it.
#include <memory>

#include "lsnReMapDefinition.h"
#include "sltLayoutEntry.h"

class lsnLayoutEntrySaynete : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(lsnLayoutEntrySaynete)
public:
    lsnLayoutEntrySaynete();
    ~lsnLayoutEntrySaynete() override;
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The properties, then the "remap" element of the same node; true when both are.
    bool Serialize(oxXMLElement* element, bool save) override;
    // The remap list is no property: copies go through the XML form.
    bool CopyPropertiesTo(sltLayoutEntry&) override { return false; }

    const oxString& GetPrototype() const { return m_sPrototype; }
    void SetPrototype(const oxString& prototype) { m_sPrototype = prototype; }
    bool IsAlwaysVisible() const { return m_bIsAlwaysVisible; }
    lsnReMapDefinition& GetReMap() { return *m_pReMap; }
    const lsnReMapDefinition& GetReMap() const { return *m_pReMap; }

    oxString m_sPrototype;
    bool m_bIsAlwaysVisible = false;

private:
    std::unique_ptr<lsnReMapDefinition> m_pReMap;
};
