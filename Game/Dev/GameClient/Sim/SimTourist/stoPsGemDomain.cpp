/*
 * Loads a gem domain's name and dynamic activity parameters from the design XML or a binary chunk,
 * in both cases handing the parameters to m_DynamicParameters, and exposes the name as a read-only
 * property.
 */
#include "stoPsGemDomain.h"

#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoRecordChunk.h"

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsGemDomain, cePrototypeSection)

void stoPsGemDomain::s_FillPropertySet(mpPropertySet<stoPsGemDomain>& set)
{
    set.AddVariable("Prototype/Name", &stoPsGemDomain::m_strName, mpEFlag_READONLY, "");
}

stoPsGemDomain::stoPsGemDomain() { BindPool("GEMDOMAIN"); }

stoPsGemDomain::~stoPsGemDomain() = default;

bool stoPsGemDomain::Create(oxXML* document, oxXMLElement* element)
{
    bool ok = true;
    const oxXMLElement* name = element ? element->FindPath("Name") : nullptr;
    if (name)
    {
        // A Name element without text trips the assert but, unlike a missing one, still lets
        // Create answer true.
        const char* text = name->GetData();
        m_strName = oxFixedString(text ? text : "");
        OX_ASSERT_TEXT((false == m_strName.IsEmpty()), kstoRecordModule, "( false == m_strName.empty() )",
                       "stoPsGemDomain::Create : Gem domain has no name");
    }
    else
    {
        OX_ERROR("AppliMain", "%s : Can't find Name in file <%s>", "stoPsGemDomain::Create",
                 document ? document->GetFileName().c_str() : "");
        ok = false;
    }
    // Runs even after a missing name or a null element; its result is dropped because that Create
    // answers true on every path.
    m_DynamicParameters.Create(document, element);
    return ok;
}

bool stoPsGemDomain::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsGemDomain::Serialize");
    const u16 version = io.GetVersion();
    // Newer data comes first: the version 2 parameters precede the version 1 name, so the two
    // steps cannot be swapped.
    if (version >= 2 && !m_DynamicParameters.Serialize(stream))
        return io.Fail("holds damaged dynamic parameters");
    if (version >= 1 && !m_strName.Serialize(stream))
        return io.Fail("holds a damaged domain name");
    return io.IsOk();
}
