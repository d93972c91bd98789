/*
 * Publishes a hotel design's richness, guest limit and default price as read-only properties, and
 * checks the richness after the base section's Create has run.
 */
#include "stoPsTouristHotel.h"

#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoRecordChunk.h"

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsTouristHotel, cePrototypeSection)

void stoPsTouristHotel::s_FillPropertySet(mpPropertySet<stoPsTouristHotel>& set)
{
    set.AddVariable("TouristHotel/Richness", &stoPsTouristHotel::m_uRichness, mpEFlag_READONLY, "");
    set.AddVariable("TouristHotel/MaxTourist", &stoPsTouristHotel::m_uMaxTourist, mpEFlag_READONLY, "");
    set.AddVariable("TouristHotel/DefaultPriceForTourist", &stoPsTouristHotel::m_dDefaultPriceForTourist,
                    mpEFlag_READONLY, "");
}

stoPsTouristHotel::stoPsTouristHotel() { BindPool("TOURISTHOTEL"); }

stoPsTouristHotel::~stoPsTouristHotel() = default;

bool stoPsTouristHotel::Create(oxXML* document, oxXMLElement* element)
{
    // The base runs first because nothing in this class reads the richness itself. A bad value is
    // only logged: richness 5 fails the check, yet it stays in the field and the base's result is
    // still returned.
    const bool created = cePrototypeSection::Create(document, element);
    if (!HasValidRichness())
        OX_ERROR(kstoRecordModule, "stoPsTouristHotel::Create : invalid hotel richness (%d) in file <%s>",
                 (s32)m_uRichness, document ? document->GetFileName().c_str() : "");
    return created;
}
