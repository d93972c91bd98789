/*
 * Exposes an entity's culture index as a read-only property and holds its prototype's section
 * between OnCreate and OnDestroy. The two have separate lifetimes: the section pointer follows the
 * create and destroy calls, while the index changes only in Serialize.
 */
#include "scuCoCulture.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "scuPsCulture.h"

MP_IMPLEMENT_PROPERTY_SET(scuCoCulture)

void scuCoCulture::s_FillPropertySet(mpPropertySet<scuCoCulture>& set)
{
    set.AddVariable("Culture", &scuCoCulture::GetCulture, &scuCoCulture::IgnoreCulture, mpEFlag_READONLY);
}

mpIterator& scuCoCulture::GetIterator(mpIterator& out)
{
    if (mpPropertySet<scuCoCulture>* set = sbGetClassPropertySet<scuCoCulture>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* scuCoCulture::GetProperty(const char* path)
{
    mpPropertySet<scuCoCulture>* set = sbGetClassPropertySet<scuCoCulture>();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    // The node comes from the class-wide set, not from this instance, so GetVariable is run for
    // this component before the node is handed out.
    if (node)
        node->GetVariable(this);
    return node;
}

scuCoCulture::scuCoCulture() { BindPool("SCUCOCULTURE"); }

scuCoCulture::~scuCoCulture() = default;

bool scuCoCulture::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pSection =
        prototype ? static_cast<scuPsCulture*>(prototype->GetSection(scuPsCulture::E_SECTION_TYPE, true)) : nullptr;
    return true;
}

bool scuCoCulture::OnDestroy()
{
    m_pSection = nullptr;
    return true;
}

bool scuCoCulture::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // With a version 0 chunk nothing is streamed and m_uCulture keeps its value.
    if (tag.GetVersion() != 0)
        stream.SerializeU32(m_uCulture);
    return true;
}
