/*
 * Ties the component to its pool and to its building's prototype section, and saves no state of
 * its own.
 */
#include "srsCoCityLink.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "srsPsCityLink.h"

srsCoCityLink::srsCoCityLink() { BindPool("SRSCOCITYLINK"); }

srsCoCityLink::~srsCoCityLink() = default;

bool srsCoCityLink::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // Without a prototype or section the cast yields null, and creation still succeeds.
    cePrototypeSection* section = prototype ? prototype->GetSection(srsPsCityLink::E_SECTION_TYPE, false) : nullptr;
    m_pPrototype = dynamic_cast<srsPsCityLink*>(section);
    return true;
}

bool srsCoCityLink::OnDestroy() { return true; }

bool srsCoCityLink::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return true;
}
