#pragma once
// One side of a deal between a produced flow and a required flow: the quantity,
// its price, and the flow and agent on the other side (with, on the producer's
// side, the path that carries the resource).
#include "oxTypes.h"

class cbSave;
class oxStreamIO;
class scCoResourceAgent;
class stPath;

// Tags under which the objects that deals point at register in saves. A resource agent
// is registered by its component record alone, whose kind tag is the component's type id.
enum srsESaveTag : u32
{
    srsESaveTag_RESOURCEAGENT = 24u, // scCoResourceAgent::E_COMPONENT_TYPE
};

struct srsResourceTransaction
{
    static constexpr u16 E_CHUNK_VERSION = 3;
    static constexpr u32 E_NO_FLOW = 0xFFFFFFFFu;

    // A deal names an agent and one of its flows.
    bool IsValid() const { return m_pContact && m_uContactFlowId != E_NO_FLOW; }

    // One chunk; pointers go through the save's ids with their class tags. Reading:
    // false for a damaged chunk, or when a pointer names no object loaded so far
    // (the save fills it when its object registers later, else leaves it null).
    bool Serialize(oxStreamIO& stream, cbSave& save);
    // The same over fields stored elsewhere (a list keeps a deal's contact apart).
    static bool s_Serialize(oxStreamIO& stream, cbSave& save, u32& quantity, s32& price, u32& contactFlowId,
                            scCoResourceAgent*& contact, stPath*& path);

    u32 m_uQuantity = 0;
    s32 m_iPrice = 0;
    u32 m_uContactFlowId = E_NO_FLOW;
    scCoResourceAgent* m_pContact = nullptr;
    stPath* m_pPath = nullptr;
};
