/*
 * Owns one live actor, made by lsnFactory in PlaceEntity and given back to it in OnDestroy or the
 * destructor.
 */
#include "elCoEditableActor.h"

#include <cctype>
#include <string>

#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "mktVehicleManager.h"

elCoEditableActor::elCoEditableActor() { BindPool("ELCOEDITABLEACTOR"); }

elCoEditableActor::~elCoEditableActor() { lsnFactory::DestroyActor(m_pActor); }

bool elCoEditableActor::OnDestroy()
{
    lsnFactory::DestroyActor(m_pActor);
    // Cleared because the destructor calls DestroyActor again and must not pass the same pointer
    // twice.
    m_pActor = nullptr;
    return sltCoEditableData::OnDestroy();
}

void elCoEditableActor::PlaceEntity()
{
    auto* entry = dynamic_cast<lsnLayoutEntryActor*>(GetEntry());
    if (!m_pActor && entry && entry->IsType(sltELayoutEntryType_ACTOR) && !entry->GetPrototype().IsEmpty())
    {
        std::string name(entry->GetPrototype().c_str());
        // The cast matters: tolower is undefined for negative char values other than EOF.
        for (char& c : name)
            c = (char)std::tolower((unsigned char)c);
        oxString query(name.c_str());
        if (name.find("/type==car") != std::string::npos && name.find("/mkt") == std::string::npos)
            if (mktVehicleManager* vehicles = mktVehicleManager::s_FindInstance())
                vehicles->AddMarketingFilter(query);
        // Kept even when no actor results; m_pActor then stays null and the next placement asks
        // again.
        m_sActorQuery = query;
        if (lsnFactory::s_HasInstance())
            m_pActor = lsnFactory::SpawnByName(query.c_str());
    }
    sltCoEditableData::PlaceEntity();
}
