/*
 * Keeps an entrance's tourist limit and its link to a gem domain, published as properties and
 * stored in one versioned chunk; the design XML is left to the inherited Create.
 */
#include "stoPsParkEntrance.h"

#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoRecordChunk.h"

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsParkEntrance, cePrototypeSection)

void stoPsParkEntrance::s_FillPropertySet(mpPropertySet<stoPsParkEntrance>& set)
{
    set.AddVariable("ParkEntrance/MaxTourist", &stoPsParkEntrance::m_uMaxTourist, 0, "");
    set.AddVariable("ParkEntrance/DomainInfo/Enabled", &stoPsParkEntrance::m_bDomainEnabled, 0, "");
    set.AddVariable("ParkEntrance/DomainInfo/ParentDomain", &stoPsParkEntrance::m_strParentDomain, 0, "");
}

stoPsParkEntrance::stoPsParkEntrance() { BindPool("PARKENTRANCE"); }

stoPsParkEntrance::~stoPsParkEntrance() = default;

bool stoPsParkEntrance::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsParkEntrance::Serialize");
    // The name follows the number and the flag in the chunk, so it is handled only after both went
    // through; a failed transfer skips it.
    if (io.GetVersion() >= 1 && stoFieldBlock().Add(m_uMaxTourist).Flag(m_bDomainEnabled).Transfer(io) &&
        !m_strParentDomain.Serialize(stream))
        io.Fail("holds a damaged domain name");
    return io.IsOk();
}
