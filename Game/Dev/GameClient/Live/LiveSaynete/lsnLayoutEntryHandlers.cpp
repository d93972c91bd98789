/*
 * Makes layout entries for actors, scenes and beacons, either blank or from a file path. The path
 * route first has the matching database resolve the path, and creates the entry only on success,
 * so a refused path allocates no entry. The entry stores the path itself, not the resolved object.
 */
#include "lsnLayoutEntryHandlers.h"

#include <strings.h>

#include <string>

#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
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

sltLayoutEntry* lsnLESayneteHandler::CreateFromClassFile(const oxString& path)
{
    const std::string text(path.c_str());
    const size_t slash = text.find_last_of("/\\");
    const size_t dot = text.rfind('.');
    // The dot must belong to the file name: "live.saynete/bar" has its dot at 4 and its slash at
    // 12, so it is refused, while "live/bar.v2.SAYNETE" passes on its last dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        strcasecmp(text.c_str() + dot + 1, "saynete") != 0)
        return nullptr;
    // Resolve serves only as a test here: the returned definition is released at once unless
    // another holder keeps it.
    if (!lsnDBSaynete::s_HasInstance() || !lsnDBSaynete::s_GetInstance()->Resolve(path.c_str()))
        return nullptr;
    lsnLayoutEntrySaynete* entry = new lsnLayoutEntrySaynete();
    entry->SetPrototype(path);
    entry->SetID("saynete");
    return entry;
}

lsnLEBeaconHandler::lsnLEBeaconHandler()
    : sltLayoutEntryHandler(sltELayoutEntryType_BEACON, "data/design/editor/beacon.class")
{}

sltLayoutEntry* lsnLEBeaconHandler::CreateEntry() const { return new lsnLayoutEntryBeacon(); }
