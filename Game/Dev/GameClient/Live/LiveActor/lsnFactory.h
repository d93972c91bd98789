#pragma once
// Turns actor prototypes into actors: the actor object of the prototype's class, stepped through
// its staged start and handed out hidden, with the automatic attachments its prototype lists
// spawned and attached (two levels deep at most). Actors go out raw or in actor handles, whose
// release parks the actor in the pool or destroys it. Around that, the spawn policies of the
// callers: by name, handle or place (avatars, planes, the editor); pool first for traffic, nothing
// when the pool is full; and for scenes, with the vehicle brand, car-dealer, traffic-only and
// country conditions added to the query.
#include <vector>

#include "clSingleton.h"
#include "lsnActorAttachements.h"
#include "lsnEActorClass.h"
#include "lsnPrototype.h"
#include "mmPnt.h"
#include "oxString.h"

class lsnActor;
class lsnPrototypeAttachementEx;

// What a spawn is asked for (the prototype handle) and what it gave (the actor, null until then).
struct lsnSpawnReference
{
    lsnActor* m_pActor = nullptr;
    lsnPrototypePtr m_pPrototype;
};

class lsnFactory : public clSingleton<lsnFactory>
{
public:
    // Nesting of PostSpawn: an actor's attachments and theirs are spawned, not a third level.
    static constexpr u32 s_uMaxSpawnDepth = 2;

    lsnFactory();
    ~lsnFactory() override;

    // The base step, then the 15-entry class table with a creator for each class that has an
    // actor object.
    bool Init() override;
    // The table emptied, then the base step.
    bool Destroy() override;

    // The actor of the reference's prototype class, Init and Start run and hidden with its
    // attachments. Null for a null reference (assertion), an undefined or invalid class
    // (ErrorBuild), a class without creator (Error), or a failed step (rolled back: Shutdown from
    // STAGE2, Destroy from STAGE1, deleted); every null result after the class checks passed is
    // the "Live" assertion "Impossible d'instancier un acteur".
    static lsnActor* s_Spawn(lsnSpawnReference* reference);
    // The automatic attachments of the reference's actor, spawned by SpawnAttachment in list
    // order and attached at their bones; nothing past the nesting limit. A failed attachment is
    // skipped and its parent kept.
    void PostSpawn(lsnSpawnReference* reference);
    // s_Spawn, the actor stored in the reference, then PostSpawn. Null without a factory.
    static lsnActor* Spawn(lsnSpawnReference* reference);
    // The prototype the name resolves to (a file or a query of the prototype database), spawned;
    // null without a factory, and null with a Warning without a loaded database or when nothing
    // resolves.
    static lsnActor* SpawnByName(const char* name);
    // The same, the position first written as the prototype's display start position.
    static lsnActor* SpawnAt(const char* name, const P3f& position);
    // The prototype spawned, in an actor handle; empty when nothing was spawned.
    lsnActorPtr SpawnFromHandle(const lsnPrototypePtr& prototype);
    // The entry's prototype spawned by name in a handle, its motion looped when the child is a
    // static actor (or derives from one) and has that motion; empty for an empty prototype.
    lsnActorPtr SpawnAttachment(const lsnPrototypeAttachementEx& attachment);
    // Pool first: a released actor of the prototype and class, else the prototype spawned and
    // registered in the pool. Empty when the pool is full or there is no prototype.
    lsnActorPtr AcquireOrSpawn(const lsnPrototypePtr& prototype, lsnEActorClass actorClass);
    // Pool first by name, else AcquireOrSpawn of a random match of the name as a query (so a file
    // path spawns nothing new). Empty when the pool is full.
    lsnActorPtr AcquireOrSpawnByName(const char* name, lsnEActorClass actorClass);
    // A scene's request: the lower-cased query with the vehicle filters (when it asks for a car)
    // and the country condition, from the pool first, else spawned at the position (the filtered
    // query, then the caller's own) and registered when the pool has room. Empty only when no
    // prototype matches.
    lsnActorPtr AcquireForScene(const char* query, const P3f& position);

    // The deleter of every actor handle: the pool parks an actor that holds one of its slots;
    // any other actor is destroyed at once.
    static void ReleaseActor(lsnActor* actor);
    // Steps the actor down (Shutdown from STAGE2, Destroy from STAGE1) and deletes it; nothing for
    // null.
    static void DestroyActor(lsnActor* actor);
    // What a scene's query becomes: lower-cased; when it asks for "/type==car", the marketing
    // filter (unless it names "/mkt" already) and ";/TrafficOnly!=1"; then the country condition.
    static void AddSceneFilters(oxString& query);
    // For a query (starting with '/') without "/country": ";/country==none," and the player's
    // country code (the locale-choice tag's name after "LocaleChoice_", lower-cased), "us" for
    // any code that is not de, fr, uk or us.
    static void AddCountryFilter(oxString& query);

    // The nesting depth of PostSpawn now (0 outside every spawn).
    static u32 s_GetSpawnDepth() { return ms_uSpawnDepth; }

protected:
    typedef lsnActor* (*Creator)();
    // Indexed by class; an empty entry has no actor object.
    std::vector<Creator> m_vCreators;

private:
    // The prototype of the name; empty, with a Warning, without a loaded database or a match.
    static lsnPrototypePtr ResolveForSpawn(const char* name);
    // The actor in a handle whose deleter is ReleaseActor; empty for null.
    static lsnActorPtr MakeHandle(lsnActor* actor);

    static u32 ms_uSpawnDepth;
};
