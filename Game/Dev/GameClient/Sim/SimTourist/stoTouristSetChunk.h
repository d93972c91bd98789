#pragma once
// The fields of a tourism set's save chunk (versions 1 to 10), which the tourism
// manager's chunk of older saves shares. A chunk is read into one of these; its
// pointer lists hold the save's fixups until the final resolve, so the lists are
// moved (never copied) to their owner afterwards.
#include "oxTypes.h"
#include "oxVector.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"

class cbSave;
class ceComponent;
class ceEntity;
class oxStreamIO;

struct stoTouristSetChunk
{
    static constexpr u16 E_CHUNK_VERSION = 10;
    // The fixed seed of the generator state the chunk carries (read and dropped).
    static constexpr u32 E_RANDOM_SEED = 5489u;

    // The version read (E_CHUNK_VERSION when written).
    u16 m_uVersion = E_CHUNK_VERSION;
    oxVector<ceEntity*> m_vpTownHall;
    oxVector<stoWorkerInfo> m_vWorkerInfo;
    oxVector<ceComponent*> m_vpGemDomain;
    stoTouristProfileRequest m_Profile;
    oxVector<ceComponent*> m_vpGemCompany;
    oxVector<ceComponent*> m_vpJobProvider;
    oxVector<ceComponent*> m_vpWorker;
    oxVector<ceComponent*> m_vpBarrack;
    oxVector<ceComponent*> m_vpActivity;
    oxVector<u32> m_vImmigrantSinceStart;
    oxVector<u32> m_vEmigrantSinceStart;
    oxVector<ceComponent*> m_vpTourist;
    oxVector<ceComponent*> m_vpHotel;
    oxVector<ceComponent*> m_vpParkEntrance;

    // Writes the chunk (version 10) or reads one of version 0 to 10. Read
    // references resolve only to components of their list's kind when byKind is
    // set, else to any component. False, with an Error "<operation> : <what>" and the
    // chunk skipped, for a damaged, cut-off or newer chunk.
    bool Serialize(oxStreamIO& stream, cbSave& save, const char* module, const char* operation, bool byKind);
    // The save forgets the references it still has to resolve into the lists.
    void CancelPending(cbSave& save);
};
