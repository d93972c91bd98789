#pragma once
// What a road section stands on: an index, a foundation kind and the entity
// prototype of the foundation (none: the section stands on the ground).
#include "oxTypes.h"

class cbSave;
class ceEntityPrototype;
class oxStreamIO;

enum scnETransportFoundation : u32
{
    scnETransportFoundation_BEGIN = 0,
    scnETransportFoundation_END = 1,
    scnETransportFoundation_DECK = 2,
    scnETransportFoundation_PIER = 3,
    scnETransportFoundation_MAINPIER = 4,
};

struct scnTransportFoundationRef
{
    u32 m_uIndex = 0;
    u32 m_eKind = scnETransportFoundation_DECK;
    ceEntityPrototype* m_pPrototype = nullptr;

    // Before save 17 eight bytes come first; the prototype goes by its file name and
    // is looked up through the entity manager (null when it cannot be had).
    bool Serialize(oxStreamIO& stream, cbSave& save);
};
