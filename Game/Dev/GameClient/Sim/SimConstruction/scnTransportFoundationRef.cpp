/*
 * Saves and loads a transport foundation reference in one function, with the stream's direction
 * deciding how it ends. Index and kind pass straight through, and the prototype travels as a
 * presence byte followed by its file name.
 */
#include "scnTransportFoundationRef.h"

#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"

namespace
{
constexpr s32 kTransportFoundationRefNoLegacyVersion = 17;
}

bool scnTransportFoundationRef::Serialize(oxStreamIO& stream, cbSave& save)
{
    bool ok = true;
    if (save.GetVersion() < kTransportFoundationRefNoLegacyVersion)
    {
        // Read and dropped, so that the index starts at its right offset.
        u32 legacy[2] = {0, 0};
        ok = stream.SerializeU32(legacy[0]) == 1 && stream.SerializeU32(legacy[1]) == 1;
    }
    ok = stream.SerializeU32(m_uIndex) == 1 && ok;
    ok = stream.SerializeU32(m_eKind) == 1 && ok;
    // When loading, the stream overwrites this value.
    u8 has = m_pPrototype ? 1 : 0;
    ok = stream.SerializeU8(has) == 1 && ok;
    if (!ok)
        return false;
    if (!stream.IsLoading())
    {
        if (has)
        {
            oxString name(m_pPrototype->GetFilename());
            return name.SerializeStr(stream);
        }
        return true;
    }
    m_pPrototype = nullptr;
    if (!has)
        return true;
    oxString name;
    if (!name.SerializeStr(stream))
        return false;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    m_pPrototype = entities ? entities->GetPrototype(name.c_str()) : nullptr;
    // Logged but no failure: the name was consumed, so the stream still lines up.
    if (!m_pPrototype)
        OX_ERROR("SimConstruction", "Foundation prototype <%s> cannot be found", name.c_str());
    return true;
}
