#pragma once
// What a road section stands on: an index, a foundation kind and the entity
// prototype of the foundation (none: the section stands on the ground).
#include "oxEnumText.h"
#include "oxTypes.h"

class cbSave;
class ceEntityPrototype;
class oxStreamIO;

// The element types of a foundation; they index every per-element list.
OX_ENUM(scnETransportFoundation, scnETransportFoundation_Begin = 0, scnETransportFoundation_End = 1,
        scnETransportFoundation_Deck = 2, scnETransportFoundation_Pier = 3, scnETransportFoundation_MainPier = 4,
        scnETransportFoundation_Count = 5)

struct scnTransportFoundationRef
{
    u32 m_uIndex = 0;
    u32 m_eKind = scnETransportFoundation_Deck;
    ceEntityPrototype* m_pPrototype = nullptr;

    // Before save 17 eight bytes come first; the prototype goes by its file name and
    // is looked up through the entity manager (null when it cannot be had).
    bool Serialize(oxStreamIO& stream, cbSave& save);
};
