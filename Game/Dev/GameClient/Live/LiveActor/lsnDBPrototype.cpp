/*
 * Turns names into actor prototypes and serves pooled actors made from them. Resolve takes a name
 * ending in .actor or .class from the prototype map or reads its XML file; other names go to
 * GetRandom, which draws from the query cache or has Query test the loaded prototypes. Init must
 * come first, since it fills the creator table Resolve needs and makes the pool behind
 * AcquireActor; queries also need the loaded flag. Query and GetRandom share the buffer m_Results,
 * so a list returned by Query lasts only until the next query.
 */
#include "lsnDBPrototype.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "clExpression.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnActorPool.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "doObjectDesc.h"
#include "oxEnumText.h"
#include "oxFileWatcher.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxRepeatedReport.h"
#include "oxXML.h"
#include "oxVector.h"

namespace
{
const char* const kPrototypeChannel = "LIVE";

std::string PrototypeDBLower(const std::string& text)
{
    std::string out(text);
    // The cast to unsigned char matters for bytes above 127: std::tolower has undefined behaviour
    // for a negative char value.
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// The text after the last '.' that follows the last '/' or '\'; empty when there is none.
std::string Extension(const std::string& name, size_t* dot)
{
    // A dot in a folder name does not count. In "data/v1.2/car" the last '.' is at 7 and the last
    // '/' at 9, so *dot becomes 13, the full length, and a cut at *dot leaves the name whole. For
    // "car.actor" *dot is 3 and the result is "actor".
    const size_t slash = name.find_last_of("/\\");
    const size_t found = name.rfind('.');
    if (found == std::string::npos || (slash != std::string::npos && found < slash))
    {
        *dot = name.size();
        return std::string();
    }
    *dot = found;
    return name.substr(found + 1);
}

// '\' turned into '/' and every letter lowered.
std::string PrototypeDBNormal(const std::string& text)
{
    std::string out = PrototypeDBLower(text);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// The document's values through the prototype's property set (its class, service, pickable switch
// and display description). Model files are read by the display layer: a file name that is not a
// relative path below the install tree is refused (an Error naming the prototype file) and the
// description keeps no model.
void ReadBaseProperties(const oxXMLElement& document, lsnPrototype& prototype, const std::string& file)
{
    prototype.ReadProperties(document);
    doObjectDesc& desc = prototype.GetDisplayDesc();
    // One refused file clears both names, so the loop can stop there. The error is logged before
    // the clearing because model points into the fields being emptied.
    for (oxString* model : {&desc.m_strResourceFile, &desc.m_strPlaceholderFile})
        if (!model->IsEmpty() && !oxIsConfinedPath(model->c_str()))
        {
            OX_ERROR(kPrototypeChannel,
                     "[lsnDBPrototype] Resolve : (%s) Refused display file '%s': not below the install tree.",
                     file.c_str(), model->c_str());
            desc.m_strResourceFile = "";
            desc.m_strPlaceholderFile = "";
            break;
        }
}

template <class P>
lsnPrototype* MakePrototype()
{
    // Instances of this template share one signature, which lets the creator table hold plain
    // function pointers indexed by class. The new object belongs to the caller; Resolve wraps it
    // in a handle at once.
    return new P();
}
} // namespace

lsnDBPrototype::lsnDBPrototype() = default;

lsnDBPrototype::lsnDBPrototype(u32 seed) : m_Random(seed) {}

// Defined here because the header only declares lsnActorPool, and the unique_ptr needs the
// complete type to delete it. The watch goes first, as its callback holds this.
lsnDBPrototype::~lsnDBPrototype()
{
    m_WatchConnection.disconnect();
    m_pActorsPool.reset();
}

bool lsnDBPrototype::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_pActorsPool = std::make_unique<lsnActorPool>(lsnActorPool::s_uDefaultLimit);
    // One slot for each class value, null until set below. A class left null, such as SAYNETE or
    // VEHICLE_BUS, can be named in a file but is reported by Resolve as not supported.
    m_vCreators.assign((size_t)lsnEActorClass_COUNT, nullptr);
    m_vCreators[lsnEActorClass_STATIC] = &MakePrototype<lsnPrototype_Static>;
    m_vCreators[lsnEActorClass_WAYPOINT] = &MakePrototype<lsnPrototype_WayPoint>;
    m_vCreators[lsnEActorClass_PAWN] = &MakePrototype<lsnPrototype_Pawn>;
    m_vCreators[lsnEActorClass_VEHICLE] = &MakePrototype<lsnPrototype_Vehicle>;
    m_vCreators[lsnEActorClass_PEDESTRIAN] = &MakePrototype<lsnPrototype_Pedestrian>;
    m_vCreators[lsnEActorClass_AVATAR] = &MakePrototype<lsnPrototype_Avatar>;
    m_vCreators[lsnEActorClass_PARTICLEEMITTER] = &MakePrototype<lsnPrototype_ParticleEmitter>;
    m_vCreators[lsnEActorClass_SOUNDEMITTER] = &MakePrototype<lsnPrototype_SoundEmitter>;
    return true;
}

bool lsnDBPrototype::Start()
{
    // The pool reads its size even when the base step fails; the file watch is set up only after a
    // successful start.
    const bool started = clDB::Start();
    if (m_pActorsPool)
        m_pActorsPool->ReadSize();
    if (!started)
        return false;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (settings && settings->GetBoolOrAdd(s_szFileWatchSetting, false))
    {
        // Assigning a new connection does not disconnect the old slot, so a second Start would
        // otherwise leave two callbacks reloading the same file.
        m_WatchConnection.disconnect();
        // Delivered by the watcher's Dispatch, which the main loop runs.
        m_WatchConnection = oxFileWatcher::GetInstance()->Connect(
            oxString("*.actor"), [this](const oxString& path) { OnFileChanged(path); });
    }
    return true;
}

bool lsnDBPrototype::Shutdown()
{
    m_WatchConnection.disconnect();
    return clDB::Shutdown();
}

bool lsnDBPrototype::Destroy()
{
    m_vCreators.clear();
    m_Results.clear();
    m_QueryCache.clear();
    m_QueryOrder.clear();
    m_Prototypes.clear();
    // With both flags down IsLoaded is false, so a later Query returns before it adds an entry to
    // the emptied cache.
    m_uFlags &= ~(u32)(E_FLAG_STAGED | E_FLAG_LOADED);
    m_pActorsPool.reset();
    return clSimpleton::Destroy();
}

void lsnDBPrototype::SetLoaded(bool loaded)
{
    // IsLoaded accepts either flag, so setting one is enough to answer queries, while unloading
    // has to clear both.
    if (loaded)
        m_uFlags |= E_FLAG_LOADED;
    else
        m_uFlags &= ~(u32)(E_FLAG_STAGED | E_FLAG_LOADED);
}

std::string lsnDBPrototype::s_MakeKey(const char* path)
{
    std::string name(path ? path : "");
    size_t dot = 0;
    // "Data\Design\Actor\Taxi.actor" gives "data/design/actor/taxi". As the extension is cut, an
    // .actor and a .class file of the same path share one key, and a plain Resolve of either
    // returns whichever was cached first.
    Extension(name, &dot);
    return PrototypeDBNormal(name.substr(0, dot));
}

lsnPrototypePtr lsnDBPrototype::Resolve(const char* name, lsnPrototypePtr* freshCopy, lsnEActorClass filter)
{
    const std::string text(name ? name : "");
    size_t dot = 0;
    // "/type==car;/mkt!=none" has no dot, so its extension is empty and it is taken as a query;
    // "data/design/actor/taxi.actor" is taken as a file. A null name becomes empty text and goes
    // the way of a query.
    const std::string extension = Extension(text, &dot);
    if (strcasecmp(extension.c_str(), "actor") != 0 && strcasecmp(extension.c_str(), "class") != 0)
        return GetRandom(text.c_str(), filter);

    // Names come from data and from visitors' descriptions: only a place below the install tree
    // is read.
    if (!oxIsConfinedPath(text))
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Refused: the path is not below the install tree.",
                 text.c_str());
        return lsnPrototypePtr();
    }

    const std::string key = s_MakeKey(text.c_str());
    lsnPrototypePtr cached;
    if (auto found = m_Prototypes.find(key); found != m_Prototypes.end())
        cached = found->second;
    // A request for a fresh copy goes on to read the file even when the key is cached.
    if (cached && !freshCopy)
        return cached;

    // What the file's elements refuse one by one is one report a kind for the file.
    oxRepeatedReportScope once(text.c_str());
    oxXMLPtr document =
        cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance()->GetXML(text.c_str(), false) : oxXMLPtr();
    // From here on, cached can be non-empty only if a fresh copy was asked for, since a plain call
    // with a cached handle has already returned. A plain call that fails below therefore returns
    // an empty handle and caches nothing, so the next call tries the file again.
    if (!document)
        return cached;
    const oxXMLElement* classElement = document->FindPath("actor/class");
    if (!classElement)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Corruption! Invalid actor class in file '%s'", text.c_str());
        return cached;
    }
    const char* classText = classElement->GetData() ? classElement->GetData() : "";
    s32 value = 0;
    u32 position = 0;
    // Text that cannot be read as a class ends the call with no error logged at this point, unlike
    // the three checks that follow.
    if (!oxEnumReadText(*oxEnumText<lsnEActorClass>::s_GetInstance(), oxString(classText), position, value))
        return cached;
    if (value == lsnEActorClass_UNDEFINED)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is undefined.", classText);
        return cached;
    }
    if (value < 0 || value >= (s32)lsnEActorClass_COUNT)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is invalid.", classText);
        return cached;
    }
    // The size test also covers an empty table, before Init or after Destroy: a valid class is
    // then reported as not supported instead of being looked up out of bounds.
    if ((size_t)value >= m_vCreators.size() || !m_vCreators[(size_t)value])
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is not supported.", classText);
        return cached;
    }
    lsnPrototypePtr prototype(m_vCreators[(size_t)value]());
    ReadBaseProperties(*document, *prototype, text);
    prototype->ReadKeys(*document);
    prototype->ReadCasting(*document);
    prototype->ReadAttachments(*document);
    prototype->SetKey(key);
    if (freshCopy)
    {
        // The editor's copy shows free attachment slots as well.
        prototype->RegisterAttachments(&prototype->MakePropertySet(), true);
        *freshCopy = prototype;
        return cached;
    }
    // GetCount is the number of attachments, so this test depends on ReadAttachments having run
    // above.
    if (prototype->GetCount() > 0)
        prototype->RegisterAttachments(&prototype->MakePropertySet(), false);
    m_Prototypes[key] = prototype;
    return prototype;
}

std::vector<lsnPrototypePtr>& lsnDBPrototype::MakeCacheEntry(const QueryKey& key)
{
    // A query evaluated again reuses its entry and keeps its old place in m_QueryOrder. This keeps
    // one queue item for each map entry, which the eviction below relies on.
    auto found = m_QueryCache.find(key);
    if (found != m_QueryCache.end())
    {
        found->second.clear();
        return found->second;
    }
    // Scripts can ask any number of distinct queries: the oldest is forgotten past the bound.
    while (m_QueryOrder.size() >= s_uMaxCachedQueries)
    {
        // Eviction follows the order of first evaluation, not of use: a hit in GetRandom does not
        // move a query back. With 1024 entries held, a new query drops the front one and the count
        // returns to 1024. The map is erased first because the key is read from the front of the
        // queue.
        m_QueryCache.erase(m_QueryOrder.front());
        m_QueryOrder.pop_front();
    }
    m_QueryOrder.push_back(key);
    return m_QueryCache[key];
}

const std::vector<lsnPrototypePtr>& lsnDBPrototype::Query(const char* query, lsnEActorClass filter,
                                                          std::vector<std::string>* names)
{
    m_Results.clear();
    // Leaving before MakeCacheEntry keeps queries made too early from taking up cache places.
    if (!IsLoaded())
        return m_Results;
    const std::string text = PrototypeDBLower(query ? query : "");
    // The reference stays valid through the evaluation: std::map does not move its elements, and
    // nothing below adds or erases an entry.
    std::vector<lsnPrototypePtr>& entry = MakeCacheEntry(QueryKey((s32)filter, text));
    std::vector<clExpressionPtr> expressions;
    size_t start = 0;
    // For "/type==car;/mkt!=none", 21 characters long, the first token is 0 to 10 and start
    // becomes 11; the second ends at 21 and start becomes 22, which ends the loop. With <=, a text
    // ending in ';' still passes a last empty token to s_Create.
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // A '\' of the key's path is a '/', as in file names; the values stay as written, so a
        // casting value holding a '\' is found by its own text.
        std::string condition = text.substr(start, end - start);
        size_t op = condition.find("==");
        if (op == std::string::npos)
            op = condition.find("!=");
        // Only the part before the operator changes: in "/a\b==x\y" op is 4, so the result is
        // "/a/b==x\y". Without an operator op is npos, and std::min makes the loop cover the whole
        // condition.
        for (size_t i = 0; i < std::min(op, condition.size()); ++i)
            if (condition[i] == '\\')
                condition[i] = '/';
        if (clExpressionPtr expression = clExpression::s_Create(condition.c_str(), "casting"))
            expressions.push_back(expression);
        start = end + 1;
    }
    // Without this return, a text that gave no expression would let every prototype of the
    // filter's class pass the loop below. The cache entry stays empty.
    if (expressions.empty())
        return m_Results;
    for (const auto& item : m_Prototypes)
    {
        const std::string& key = item.first;
        const lsnPrototypePtr& prototype = item.second;
        if (!prototype || (filter != lsnEActorClass_UNDEFINED && filter != prototype->GetClass()))
            continue;
        // Against the casting set; a prototype without one sees every key as none.
        bool pass = true;
        for (const clExpressionPtr& expression : expressions)
            if (!expression->Evaluate(prototype.get()))
            {
                pass = false;
                break;
            }
        if (!pass)
            continue;
        // Results and names grow together and follow the map's key order, so a names list that was
        // empty on entry matches the results index by index.
        m_Results.push_back(prototype);
        if (names)
            names->push_back(key);
    }
    // The cache takes its own copy, so later draws do not depend on m_Results, which the next
    // query overwrites.
    entry = m_Results;
    return m_Results;
}

u32 lsnDBPrototype::QueryNames(oxVString& names, const char* query, lsnEActorClass filter)
{
    names.clear();
    std::vector<std::string> keys;
    Query(query, filter, &keys);
    for (const std::string& key : keys)
        names.push_back(oxString(key.c_str()));
    return (u32)names.size();
}

u32 lsnDBPrototype::Draw(u32 count)
{
    // The result is used as an index, so it has to be below count. The fallback generator is given
    // the highest value, count - 1, which would wrap around for a count of 0; both calls in
    // GetRandom check for an empty list first.
    if (lmdLiveRandom::s_HasInstance())
        return lmdLiveRandom::s_GetInstance()->RandomInt(count);
    return m_Random.GetInt(count - 1);
}

lsnPrototypePtr lsnDBPrototype::GetRandom(const char* query, lsnEActorClass filter)
{
    const QueryKey key((s32)filter, PrototypeDBLower(query ? query : ""));
    // Only a non-empty entry counts as a hit. A query that matched nothing is evaluated again each
    // time, so it can find prototypes resolved since.
    if (auto found = m_QueryCache.find(key); found != m_QueryCache.end() && !found->second.empty())
        return found->second[Draw((u32)found->second.size())];
    Query(query, filter);
    if (m_Results.empty())
        return lsnPrototypePtr();
    // The handle is copied out before the clear, which would otherwise take the match with it.
    lsnPrototypePtr match = m_Results[Draw((u32)m_Results.size())];
    m_Results.clear();
    return match;
}

bool lsnDBPrototype::LoadAll()
{
    oxVString files;
    oxFileFunc::ListFilesToVector(files, s_szActorFolder, oxString("*.actor"), false, true);
    for (const oxString& file : files)
        Resolve(file.c_str());
    // A query can match at most the whole map, and clear keeps a vector's capacity, so results for
    // the prototypes loaded here need no further allocation.
    m_Results.reserve(m_Prototypes.size());
    return true;
}

void lsnDBPrototype::OnFileChanged(const oxString& path)
{
    std::string text = PrototypeDBNormal(path.c_str());
    // The watcher's path is brought to the form LoadAll works with:
    // "C:\Game\Data\Design\Actor\Taxi.actor" becomes "data/design/actor/taxi.actor". The + 1 skips
    // the leading '/', which would make the path absolute. A path without the marker is used
    // whole.
    const size_t design = text.find("/data/design/");
    if (design != std::string::npos)
        text = text.substr(design + 1);
    // The erase has to come first, or Resolve would return the cached prototype without reading
    // the file. If the file then cannot be read, its key stays absent from the map.
    m_Prototypes.erase(s_MakeKey(text.c_str()));
    Resolve(text.c_str());
}

bool lsnDBPrototype::CheckPool() const
{
    OX_ASSERT_TEXT(m_pActorsPool != nullptr, "LIVE", "m_pActorsPool", "Pool d'acteurs null");
    return m_pActorsPool != nullptr;
}

lsnActor* lsnDBPrototype::AcquireFromPool(const lsnPrototypePtr& prototype, const lsnEActorClass* actorClass)
{
    // An empty handle is the usual result of a name that matched nothing; it ends here and the
    // pool is not asked.
    if (!prototype)
        return nullptr;
    return m_pActorsPool->Acquire(prototype.get(), actorClass);
}

lsnActor* lsnDBPrototype::AcquireActor(const lsnPrototypePtr& prototype, lsnEActorClass actorClass)
{
    if (!CheckPool())
        return nullptr;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return AcquireFromPool(prototype, &actorClass);
}

lsnActor* lsnDBPrototype::AcquireActor(const char* name, lsnEActorClass actorClass)
{
    if (!CheckPool())
        return nullptr;
    // The lock covers the lookup as well as the pool call, because Resolve can change the
    // prototype map, the query cache and m_Results.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return AcquireFromPool(Resolve(name, actorClass), &actorClass);
}

lsnActor* lsnDBPrototype::AcquireActor(const char* name)
{
    if (!CheckPool())
        return nullptr;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // The null pointer tells the pool that no class was asked for, whereas the overloads with a
    // class pass its address.
    return AcquireFromPool(Resolve(name), nullptr);
}

lsnActor* lsnDBPrototype::AcquireActor(const lsnPrototypePtr& prototype)
{
    if (!CheckPool())
        return nullptr;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return AcquireFromPool(prototype, nullptr);
}

// CheckPool stands first so that the pool is not touched when absent. False leaves the actor with
// the caller, which lsnFactory::ReleaseActor answers by destroying it.
bool lsnDBPrototype::ReleaseActor(lsnActor* actor) { return CheckPool() && m_pActorsPool->Release(actor); }

bool lsnDBPrototype::RegisterActor(lsnActor* actor) { return CheckPool() && actor && m_pActorsPool->Register(actor); }

void lsnDBPrototype::ClearActors()
{
    if (CheckPool())
        m_pActorsPool->Clear();
}

bool lsnDBPrototype::IsPoolFull() { return CheckPool() && m_pActorsPool->IsFull(); }

u32 lsnDBPrototype::GetAvailableActorCount() { return CheckPool() ? m_pActorsPool->GetAvailableCount() : 0u; }

// This and the counters below test the pointer themselves and give 0, without the assertion
// CheckPool would raise.
u32 lsnDBPrototype::GetPoolSize() const { return m_pActorsPool ? m_pActorsPool->GetLimit() : 0u; }

u32 lsnDBPrototype::GetPoolActorCount() const { return m_pActorsPool ? m_pActorsPool->GetSlotCount() : 0u; }

u32 lsnDBPrototype::GetPoolFreeSlots() const { return m_pActorsPool ? m_pActorsPool->GetFreeCount() : 0u; }

u32 lsnDBPrototype::GetPoolCreationCount() const { return m_pActorsPool ? m_pActorsPool->GetMisses() : 0u; }

u32 lsnDBPrototype::GetPoolRetrieveCount() const { return m_pActorsPool ? m_pActorsPool->GetHits() : 0u; }
