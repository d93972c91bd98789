#include "lsnLayoutEntryHandlers.h"

#include "lsnDBPrototype.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntrySaynete.h"

lsnLEActorHandler::lsnLEActorHandler()
    : sltLayoutEntryHandler(sltELayoutEntryType_ACTOR, "data/design/editor/actor.class")
{}

sltLayoutEntry* lsnLEActorHandler::CreateEntry() const { return new lsnLayoutEntryActor(); }

sltLayoutEntry* lsnLEActorHandler::CreateFromClassFile(const oxString& path)
{
    if (!lsnDBPrototype::s_HasInstance() || !lsnDBPrototype::s_GetInstance()->Resolve(path.c_str()))
        return nullptr;
    lsnLayoutEntryActor* entry = new lsnLayoutEntryActor();
    entry->SetPrototype(path);
    entry->SetID("actor");
    return entry;
}

lsnLESayneteHandler::lsnLESayneteHandler()
    : sltLayoutEntryHandler(sltELayoutEntryType_SAYNETE, "data/design/editor/saynete.class")
{}

sltLayoutEntry* lsnLESayneteHandler::CreateEntry() const { return new lsnLayoutEntrySaynete(); }

lsnLEBeaconHandler::lsnLEBeaconHandler()
    : sltLayoutEntryHandler(sltELayoutEntryType_BEACON, "data/design/editor/beacon.class")
{}

sltLayoutEntry* lsnLEBeaconHandler::CreateEntry() const { return new lsnLayoutEntryBeacon(); }
