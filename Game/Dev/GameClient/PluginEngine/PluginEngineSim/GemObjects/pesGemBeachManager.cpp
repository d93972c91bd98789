/*
 * Runs a beach's tourism by pairing a tourist set, kept by the shared tourist manager under the
 * gem's name, with a rules object that this class owns. Init creates both, and the later
 * life-cycle calls go to the base class and to whichever of the two exists. Exit deletes the rules
 * and gives the set back if it was created here. Saving writes the base data first, then one
 * versioned chunk holding the set followed by the rules.
 */
#include "pesGemBeachManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "pesManagerTourist.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

pesGemBeachManager::~pesGemBeachManager() { DeleteTourism(); }

// Clearing the pointer lets both Exit and the destructor call this without deleting the rules
// twice.
void pesGemBeachManager::DeleteTourism()
{
    OX_DELETE(m_pTourism);
    m_pTourism = nullptr;
}

bool pesGemBeachManager::Init()
{
    bool result = pesGemTourismBase::Init();
    // The set is created only when none is held, so a repeated Init keeps the existing one. A
    // missing tourist manager is tolerated with a warning, but a name already in use makes Init
    // fail.
    if (result && !m_pTouristSet)
    {
        stoTouristManager* tourism = stoTouristManager::s_FindInstance();
        if (!tourism)
            OX_WARNING(s_szInstanceModule,
                       "pesGemBeachManager::Init : no tourism manager, the beach has no tourist set");
        else if (!tourism->CreateTouristSet(m_GemName))
        {
            OX_ERROR(s_szInstanceModule, "pesGemBeachManager::Init : a tourist set named %s exists already",
                     m_GemName.c_str());
            result = false;
        }
        else
        {
            m_pTouristSet = tourism->GetTouristSet(m_GemName);
            // Records that this object created the set; Exit destroys it only when this is true.
            m_bOwnsSet = true;
        }
    }
    if (!m_pTourism)
    {
        m_pTourism = OX_NEW(E_POOL_GEM) pesManagerTourist();
        m_pTourism->SetDomainName(m_GemName.c_str());
        // The rules draw from this gem's generator when the city has no ski gem.
        m_pTourism->SetRandom(&GetRandomGenerator());
        // The call stands on the left of the && so that the rules are initialized even after an
        // earlier failure. Stop uses the same order for the same reason.
        result = m_pTourism->Init() && result;
    }
    return result;
}

bool pesGemBeachManager::Ignite(const cmIgniteContext& context)
{
    const bool result = pesGemTourismBase::Ignite(context);
    if (m_pTouristSet)
        m_pTouristSet->Ignite(0);
    if (m_pTourism)
        m_pTourism->Ignite(context);
    return result;
}

bool pesGemBeachManager::Stop()
{
    bool result = pesGemTourismBase::Stop();
    if (m_pTouristSet)
        result = m_pTouristSet->Stop() && result;
    if (m_pTourism)
        result = m_pTourism->Stop() && result;
    return result;
}

// The rules exit before they are deleted, and both steps come before the set is destroyed. The set
// pointer and the ownership flag are then cleared, so a later Init can create a new set.
bool pesGemBeachManager::Exit()
{
    const bool result = pesGemTourismBase::Exit();
    if (m_pTourism)
        m_pTourism->Exit();
    DeleteTourism();
    if (m_pTouristSet && m_bOwnsSet)
        if (stoTouristManager* tourism = stoTouristManager::s_FindInstance())
            tourism->DestroyTouristSet(m_GemName);
    m_pTouristSet = nullptr;
    m_bOwnsSet = false;
    return result;
}

bool pesGemBeachManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    bool result = sgmGemManager::SceneSerialize(stream, save);
    // Older saves have no chunk at this place, so reading a tag would consume bytes that belong to
    // something else.
    if (save.GetVersion() < E_FIRST_CHUNK_SAVE_VERSION)
        return result;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    // A version newer than this code knows is refused on loading, and the rest of the chunk is
    // skipped so that the stream moves past it.
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
    {
        OX_ERROR(s_szInstanceModule, "pesGemBeachManager::SceneSerialize : damaged chunk (version %u)",
                 (unsigned)version);
        if (loading)
            tag.Skip();
        return false;
    }
    // A version 0 chunk carries neither set nor rules, so the base result stands.
    if (version == 0)
        return result;
    // Without a set or rules (no tourism manager) their parts are read by throw-away ones.
    stoTouristSet spareSet;
    pesManagerTourist spareRules;
    stoTouristSet* set = m_pTouristSet ? m_pTouristSet : &spareSet;
    pesManagerTourist* rules = m_pTourism ? m_pTourism : &spareRules;
    // The set comes first in the stream, and the rules are not touched if it fails.
    const bool read = set->SceneSerialize(stream, save) && rules->SceneSerialize(stream, save);
    // Nothing may resolve into the spare set once it is gone.
    spareSet.DiscardLoadedChunk(save);
    if (!read)
    {
        OX_ERROR(s_szInstanceModule, "pesGemBeachManager::SceneSerialize : the beach tourism data is damaged");
        if (loading)
            tag.Skip();
        return false;
    }
    return result;
}

bool pesGemBeachManager::CanSave(s32 arg)
{
    if (arg != 0)
        return true;
    pesGemTourismBase::CanSave(0);
    if (m_pTouristSet)
        m_pTouristSet->CanSave(0);
    if (m_pTourism)
        m_pTourism->CanSave(0);
    return true;
}

// Only argument 0 resets anything. The rules go first, then the set, then the base class, and the
// result is true in every case.
bool pesGemBeachManager::Reset(s32 arg)
{
    if (arg != 0)
        return true;
    if (m_pTourism)
        m_pTourism->Reset(0);
    if (m_pTouristSet)
        m_pTouristSet->Reset(0);
    pesGemTourismBase::Reset(0);
    return true;
}
