/*
 * Registers the call bloc's own properties and chains its XML form to the remap list, which is not
 * a property and so needs the SerializeXML override.
 */
#include "lenBlocDefinition_Call.h"

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpRestriction.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Call, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Call, GetProperties)

void lenBlocDefinition_Call::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Call>& set)
{
    // The file choice serves editors; the path reaches only the saynete database.
    mpProperty* node = set.AddVariable("saynete", &lenBlocDefinition_Call::m_strSaynete, mpEFlag_NONE, "");
    if (mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr)
        variable->SetRestriction(mpRestriction<oxString>::MakeFileFilter(oxString("./"), "*.saynete"));
    set.AddVariable("positionReference", &lenBlocDefinition_Call::m_strPositionReference, mpEFlag_NONE, "");
}

lenBlocDefinition_Call::lenBlocDefinition_Call() : lenBlocDefinition(lenEBlocType_CALL) {}

bool lenBlocDefinition_Call::SerializeXML(oxXMLElement* element, bool write)
{
    // Kept in a local instead of joined by &&, so a base that fails still lets the remap list be
    // read or written. A null element skips the list and gives false.
    const bool base = lenBlocDefinition::SerializeXML(element, write);
    const bool remap = element && m_ReMap.SerializeXML(element, write);
    return base && remap;
}
