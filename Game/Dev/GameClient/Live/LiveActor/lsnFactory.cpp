/*
 * Builds live actors from prototypes and wraps them in handles that return them to the pool or
 * destroy them. Names are resolved through lsnDBPrototype, s_Spawn creates and starts the actor,
 * and PostSpawn adds its automatic attachments by spawning them the same way, with a shared depth
 * counter limiting the nesting. The Acquire methods try the pool before they spawn and register
 * what they had to create. Init must run before spawning, as it fills the creator table. Spawn,
 * SpawnByName and SpawnAt return raw pointers that the caller must wrap or release.
 */
#include "lsnFactory.h"

#include <cctype>
#include <string>

#include "lsnActor.h"
#include "lsnActorAvatar.h"
#include "lsnActorParticleEmitter.h"
#include "lsnActorPawn.h"
#include "lsnActorPedestrian.h"
#include "lsnActorSaynete.h"
#include "lsnActorSoundEmitter.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnActorWayPoint.h"
#include "lsnDBPrototype.h"
#include "lsnPrototypeAttachements.h"
#include "mktVehicleManager.h"
#include "oxLog.h"
#include "ctTagManager.h"
#include "splPlayerManager.h"

namespace
{
const char* const kFactoryChannel = "LIVE";
// The length of "LocaleChoice_", the prefix of the locale-choice tag names before the country code.
constexpr size_t kLocalePrefixLength = sizeof("LocaleChoice_") - 1;
static_assert(kLocalePrefixLength == 13);

std::string Lower(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

lsnDBPrototype* Database() { return lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance() : nullptr; }

template <class A>
lsnActor* MakeActor()
{
    return new A();
}
} // namespace

u32 lsnFactory::ms_uSpawnDepth = 0;

lsnFactory::lsnFactory() = default;

lsnFactory::~lsnFactory() = default;

bool lsnFactory::Init()
{
    if (!clSimpleton::Init())
        return false;
    // Classes left null, such as EMITTER and the special vehicles, are reported by s_Spawn as not
    // supported. SAYNETE has a creator here but none in lsnDBPrototype, so its prototype cannot
    // come from Resolve.
    m_vCreators.assign((size_t)lsnEActorClass_COUNT, nullptr);
    m_vCreators[lsnEActorClass_STATIC] = &MakeActor<lsnActorStatic>;
    m_vCreators[lsnEActorClass_WAYPOINT] = &MakeActor<lsnActorWayPoint>;
    m_vCreators[lsnEActorClass_PAWN] = &MakeActor<lsnActorPawn>;
    m_vCreators[lsnEActorClass_VEHICLE] = &MakeActor<lsnActorVehicle>;
    m_vCreators[lsnEActorClass_PEDESTRIAN] = &MakeActor<lsnActorPedestrian>;
    m_vCreators[lsnEActorClass_SAYNETE] = &MakeActor<lsnActorSaynete>;
    m_vCreators[lsnEActorClass_AVATAR] = &MakeActor<lsnActorAvatar>;
    m_vCreators[lsnEActorClass_PARTICLEEMITTER] = &MakeActor<lsnActorParticleEmitter>;
    m_vCreators[lsnEActorClass_SOUNDEMITTER] = &MakeActor<lsnActorSoundEmitter>;
    return true;
}

bool lsnFactory::Destroy()
{
    m_vCreators.clear();
    return clSimpleton::Destroy();
}

lsnActor* lsnFactory::s_Spawn(lsnSpawnReference* reference)
{
    OX_ASSERT_TEXT(reference != nullptr, kFactoryChannel, "( NULL != _pReference )", "NULL pointer!");
    if (!reference)
        return nullptr;
    lsnFactory* factory = s_GetInstance();
    if (!factory || !reference->m_pPrototype)
        return nullptr;
    // As an unsigned value a negative class becomes very large, so the single comparison with
    // COUNT below also catches it.
    const u32 actorClass = (u32)reference->m_pPrototype->GetClass();
    if (actorClass == (u32)lsnEActorClass_UNDEFINED)
    {
        OX_ERROR_BUILD(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is undefined.", 0u);
        return nullptr;
    }
    if (actorClass >= (u32)lsnEActorClass_COUNT)
    {
        OX_ERROR_BUILD(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is invalid.", actorClass);
        return nullptr;
    }
    if (actorClass >= factory->m_vCreators.size() || !factory->m_vCreators[actorClass])
    {
        OX_ERROR(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is not supported.", actorClass);
        return nullptr;
    }
    lsnActor* pInstance = factory->m_vCreators[actorClass]();
    if (pInstance)
    {
        // The prototype is in place before Init and Start run. A started actor is hidden, so
        // showing it is up to the user of the actor; one that fails either step is taken down by
        // DestroyActor according to the stage it reached.
        pInstance->SetPrototype(reference->m_pPrototype);
        if (pInstance->Init() && pInstance->Start())
            pInstance->SetVisible(false);
        else
        {
            DestroyActor(pInstance);
            pInstance = nullptr;
        }
    }
    OX_ASSERT_TEXT(pInstance != nullptr, "Live", "pInstance",
                   "lsnFactory::s_Spawn : Impossible d'instancier un acteur");
    return pInstance;
}

void lsnFactory::PostSpawn(lsnSpawnReference* reference)
{
    if (!reference || !reference->m_pActor)
        return;
    const lsnPrototypePtr& prototype = reference->m_pActor->GetPrototype();
    if (!prototype || prototype->GetCount() == 0)
        return;
    // Attachments recurse through SpawnAttachment, SpawnByName and Spawn back to this method, so a
    // prototype that attaches itself would never end. At the limit the actor itself is kept but
    // gets no attachments.
    if (ms_uSpawnDepth >= s_uMaxSpawnDepth)
        return;
    ++ms_uSpawnDepth;
    const lsnPrototypeAttachements* pAttachements = prototype.get();
    OX_ASSERT_TEXT(pAttachements != nullptr, kFactoryChannel, "pAttachements", "[lsnFactory] PostSpawn : Corruption!");
    for (u32 i = 0; pAttachements && i < pAttachements->GetCount(); ++i)
    {
        const lsnPrototypeAttachementEx* entry = pAttachements->GetAttachment(i);
        // Entries not marked automatic are left out here; SpawnAttachment can still be called for
        // them separately.
        if (!entry || entry->m_sPrototypeDefinition.IsEmpty() || !entry->m_bAuto)
            continue;
        const lsnActorPtr child = SpawnAttachment(*entry);
        if (child)
            reference->m_pActor->Attach(child, entry->m_sBone);
    }
    // The counter is static and shared by all spawns, so a return added between the increment and
    // this line would lower the permitted depth for good.
    --ms_uSpawnDepth;
}

lsnActor* lsnFactory::Spawn(lsnSpawnReference* reference)
{
    if (!s_HasInstance() || !reference)
        return nullptr;
    // The actor is stored before PostSpawn, which reads it from the reference and does nothing if
    // creation failed.
    reference->m_pActor = s_Spawn(reference);
    s_GetInstance()->PostSpawn(reference);
    return reference->m_pActor;
}

lsnPrototypePtr lsnFactory::ResolveForSpawn(const char* name)
{
    if (!s_HasInstance())
        return lsnPrototypePtr();
    lsnDBPrototype* database = Database();
    // The loaded flag is required for file names too, although Resolve alone could read a single
    // file without it.
    if (!database || !database->IsLoaded())
    {
        OX_WARNING(kFactoryChannel, "[lsnFactory] SpawnByName : no actor data base is loaded for '%s'.",
                   name ? name : "");
        return lsnPrototypePtr();
    }
    lsnPrototypePtr prototype = database->Resolve(name);
    if (!prototype)
        OX_WARNING(kFactoryChannel, "[lsnFactory] SpawnByName : no actor prototype matches '%s'.", name ? name : "");
    return prototype;
}

lsnActor* lsnFactory::SpawnByName(const char* name)
{
    lsnSpawnReference reference;
    reference.m_pPrototype = ResolveForSpawn(name);
    return reference.m_pPrototype ? Spawn(&reference) : nullptr;
}

lsnActor* lsnFactory::SpawnAt(const char* name, const P3f& position)
{
    lsnSpawnReference reference;
    reference.m_pPrototype = ResolveForSpawn(name);
    if (!reference.m_pPrototype)
        return nullptr;
    // Spawn takes no position: it travels in the prototype's display description and must be
    // written before the actor is created.
    reference.m_pPrototype->GetDisplayDesc().m_oTransform.m_Position = position;
    return Spawn(&reference);
}

lsnActorPtr lsnFactory::MakeHandle(lsnActor* actor)
{
    // ReleaseActor is the handle's deleter, so dropping the last handle offers the actor to the
    // pool first. Wrap a raw actor once only; a second independent handle would release it twice.
    return actor ? lsnActorPtr(actor, &lsnFactory::ReleaseActor) : lsnActorPtr();
}

lsnActorPtr lsnFactory::SpawnFromHandle(const lsnPrototypePtr& prototype)
{
    lsnSpawnReference reference;
    reference.m_pPrototype = prototype;
    return MakeHandle(Spawn(&reference));
}

lsnActorPtr lsnFactory::SpawnAttachment(const lsnPrototypeAttachementEx& attachment)
{
    if (attachment.m_sPrototypeDefinition.IsEmpty())
        return lsnActorPtr();
    lsnActorPtr child = MakeHandle(SpawnByName(attachment.m_sPrototypeDefinition.c_str()));
    // The class test makes the static_cast below valid. A child of another kind, or a motion that
    // is not found, still gives a spawned child, just without the loop.
    if (child && !attachment.m_sMotion.IsEmpty() && child->IsKindOf(lsnEActorClass_STATIC))
    {
        lsnActorStatic* actor = static_cast<lsnActorStatic*>(child.get());
        if (const motActorMotionPtr motion = actor->GetMotion(attachment.m_sMotion.c_str()))
            actor->PlayLoopMotion(motion);
    }
    return child;
}

lsnActorPtr lsnFactory::AcquireOrSpawn(const lsnPrototypePtr& prototype, lsnEActorClass actorClass)
{
    lsnDBPrototype* database = Database();
    // A full pool ends the call with an empty handle, before any attempt to reuse an actor.
    if (!database || database->IsPoolFull())
        return lsnActorPtr();
    if (lsnActor* reused = database->AcquireActor(prototype, actorClass))
        return MakeHandle(reused);
    if (!prototype)
        return lsnActorPtr();
    lsnActorPtr actor = SpawnFromHandle(prototype);
    // Registering makes the new actor known to the pool; the result is ignored, so the caller gets
    // the actor either way.
    if (actor)
        database->RegisterActor(actor.get());
    return actor;
}

lsnActorPtr lsnFactory::AcquireOrSpawnByName(const char* name, lsnEActorClass actorClass)
{
    lsnDBPrototype* database = Database();
    if (!database || database->IsPoolFull())
        return lsnActorPtr();
    if (lsnActor* reused = database->AcquireActor(name, actorClass))
        return MakeHandle(reused);
    // For a query this is a new draw, so the prototype may differ from the one just tried.
    // AcquireOrSpawn therefore asks the pool again before it spawns.
    return AcquireOrSpawn(database->GetRandom(name, actorClass), actorClass);
}

lsnActorPtr lsnFactory::AcquireForScene(const char* query, const P3f& position)
{
    lsnDBPrototype* database = Database();
    if (!database)
        return lsnActorPtr();
    oxString filtered(query ? query : "");
    AddSceneFilters(filtered);
    if (lsnActor* reused = database->AcquireActor(filtered.c_str()))
        return MakeHandle(reused);
    lsnActor* actor = SpawnAt(filtered.c_str(), position);
    // When the filtered query yields no actor, the caller's own text is tried without the added
    // conditions, so the scene filters are a preference and not a requirement. The position
    // applies to newly spawned actors; a reused one is returned as the pool gives it.
    if (!actor)
        actor = SpawnAt(query, position);
    if (!actor)
        return lsnActorPtr();
    // A full pool leaves the actor outside it; the scene gets it all the same.
    database->RegisterActor(actor);
    return MakeHandle(actor);
}

void lsnFactory::AddSceneFilters(oxString& query)
{
    query = Lower(query.c_str()).c_str();
    // The tests use this copy, so they see the caller's conditions and not those appended
    // meanwhile. Without a locale tag, "/Type==Car;/mkt!=none" ends as
    // "/type==car;/mkt!=none;/TrafficOnly!=1;/country==none,us"; the capitals added here do not
    // matter because Query lowers the text.
    const std::string lowered(query.c_str());
    if (lowered.find("/type==car") != std::string::npos)
    {
        if (lowered.find("/mkt") == std::string::npos)
            if (mktVehicleManager* vehicles = mktVehicleManager::s_FindInstance())
                vehicles->AddMarketingFilter(query);
        query += ";/TrafficOnly!=1";
    }
    AddCountryFilter(query);
}

void lsnFactory::ReleaseActor(lsnActor* actor)
{
    if (!actor)
        return;
    lsnDBPrototype* database = Database();
    // GetPool is tested first because the database's ReleaseActor asserts when there is no pool.
    // An actor the pool does not take back is destroyed, so the pointer must not be used after
    // this call.
    if (database && database->GetPool() && database->ReleaseActor(actor))
        return;
    DestroyActor(actor);
}

void lsnFactory::AddCountryFilter(oxString& query)
{
    const std::string text(query.c_str());
    // A file name does not start with '/' and must stay unchanged: text added after ".actor" would
    // make Resolve treat it as a query. A country condition from the caller is kept.
    if (text.empty() || text[0] != '/' || text.find("/country") != std::string::npos)
        return;
    std::string code;
    if (const splPlayerManager* players = splPlayerManager::s_FindInstance())
        if (const ctTag* tag = players->GetLocaleChoiceTag())
        {
            const std::string name(tag->GetName().c_str());
            // Only the length is checked, not the prefix itself. "LocaleChoice_FR" has 15
            // characters, so the code is "fr"; "LocaleChoice_CA" gives "ca", which is not among
            // the four codes below and becomes "us".
            if (name.size() > kLocalePrefixLength)
                code = Lower(name.c_str() + kLocalePrefixLength);
        }
    if (code != "de" && code != "fr" && code != "uk" && code != "us")
        code = "us";
    query += (";/country==none," + code).c_str();
}

void lsnFactory::DestroyActor(lsnActor* actor)
{
    if (!actor)
        return;
    // The state is read again after Shutdown, so a started actor left at STAGE1 also goes through
    // Destroy. An actor whose Init failed before STAGE1 is simply deleted.
    if (actor->GetInternalState() == clSimpleton::EState_STAGE2)
        actor->Shutdown();
    if (actor->GetInternalState() == clSimpleton::EState_STAGE1)
        actor->Destroy();
    delete actor;
}
