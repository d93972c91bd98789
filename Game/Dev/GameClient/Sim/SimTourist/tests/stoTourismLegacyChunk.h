/*
 * Builds the bytes of a tourism manager save for any chunk version up to 10, so that a test can
 * feed the reader every old layout. A test fills stoLegacyTourism with ids and a version, and
 * stoLegacyTourismBytes turns it into a prefix of registered ids followed by one versioned chunk.
 * Fields added by later versions come first, and the part common to all versions closes the chunk.
 */
#pragma once
// The tourism manager's chunk of saves older than the tourism sets, written by
// hand for the tests: references are ids that the reading save maps to the
// objects registered before the chunk.
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "oxRandom.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"

struct stoLegacyTourism
{
    // Decides which fields are written; those newer than this version are left out without notice,
    // even when filled.
    u16 m_uVersion = 10;
    std::vector<u32> m_vTownHalls, m_vDomains, m_vCompanies, m_vJobProviders, m_vWorkers, m_vBarracks, m_vActivities;
    std::vector<stoWorkerInfo> m_vWorkerInfos;
    stoTouristProfileRequest m_Profile;
    std::vector<u32> m_vImmigrants, m_vEmigrants;
    std::vector<u32> m_vTourists, m_vHotels, m_vParkEntrances;
};

// A 32-bit count and then the values, so an empty list still takes four bytes.
inline void stoPutList(oxStreamIO& out, const std::vector<u32>& values)
{
    sbPut<u32>(out, (u32)values.size());
    for (u32 value : values)
        sbPut<u32>(out, value);
}

// The ids to register first (each a 32-bit id), then the chunk.
inline std::vector<u8> stoLegacyTourismBytes(const std::vector<u32>& registered, const stoLegacyTourism& c)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    for (u32 id : registered)
        sbPut<u32>(*out, id);
    const std::vector<u8> chunk = sbChunkBytes(c.m_uVersion, [&c](oxStreamIO& s) {
        const u16 v = c.m_uVersion;
        // The tests run from the newest version to the oldest because the bytes have to come in
        // that order.
        if (v >= 10)
            stoPutList(s, c.m_vTownHalls);
        if (v >= 9)
            sbPut<u32>(s, 0);
        if (v >= 8)
        {
            sbPut<u32>(s, (u32)c.m_vWorkerInfos.size());
            for (stoWorkerInfo info : c.m_vWorkerInfos)
                info.Serialize(s);
        }
        if (v >= 7)
            stoPutList(s, c.m_vDomains);
        if (v >= 6)
        {
            // A copy, as Serialize is not const and c is.
            stoTouristProfileRequest profile = c.m_Profile;
            profile.Serialize(s);
        }
        if (v >= 5)
            stoPutList(s, c.m_vCompanies);
        if (v >= 4)
        {
            stoPutList(s, c.m_vJobProviders);
            stoPutList(s, c.m_vWorkers);
        }
        if (v >= 3)
            stoPutList(s, c.m_vBarracks);
        if (v >= 2)
            stoPutList(s, c.m_vActivities);
        if (v >= 1)
        {
            stoPutList(s, c.m_vImmigrants);
            stoPutList(s, c.m_vEmigrants);
        }
        {
            // The inner braces end the tag before the words below are written.
            cbSerializeTag base(s, 0);
        }
        // One word more than E_STATE_WORDS, filled with the fixed pattern 0, 7, 14 so that the
        // bytes are the same on each run.
        for (u32 i = 0; i <= oxRandom::E_STATE_WORDS; ++i)
            sbPut<u32>(s, i * 7u);
        stoPutList(s, {4, 5});
        stoPutList(s, c.m_vTourists);
        stoPutList(s, {0});
        stoPutList(s, {});
        stoPutList(s, c.m_vHotels);
        stoPutList(s, c.m_vParkEntrances);
    });
    const u8* p = static_cast<const u8*>(out->GetBuffer());
    std::vector<u8> bytes(p, p + out->GetSize());
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}
