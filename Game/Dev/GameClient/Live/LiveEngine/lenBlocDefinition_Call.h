#pragma once
// The definition of a CALL bloc: the scene file it runs ("saynete"), the actor of the calling
// scene it is placed at ("positionReference") and the remap list that fills some of the called
// scene's actor slots with the calling scene's actors.
#include "lenBlocDefinition.h"
#include "lsnReMapDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class lenBlocDefinition_Call : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Call)

public:
    lenBlocDefinition_Call();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The base form, then the remap list on the same element; true when both are.
    bool SerializeXML(oxXMLElement* element, bool write) override;

    const oxString& GetSaynete() const { return m_strSaynete; }
    void SetSaynete(const char* path) { m_strSaynete = path; }
    const oxString& GetPositionReference() const { return m_strPositionReference; }
    void SetPositionReference(const char* name) { m_strPositionReference = name; }
    const lsnReMapDefinition& GetReMap() const { return m_ReMap; }
    lsnReMapDefinition& GetReMap() { return m_ReMap; }

private:
    oxString m_strSaynete;
    oxString m_strPositionReference;
    lsnReMapDefinition m_ReMap;
};
