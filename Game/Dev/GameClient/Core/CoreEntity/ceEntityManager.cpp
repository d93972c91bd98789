/*
 * Makes, caches and finds entity prototypes, and creates and destroys the entities built from
 * them. A path first becomes a lower-case key, which serves the prototype map, the list of failed
 * loads and the file lookup alike. A prototype that is read or generated again is refilled at the
 * same address, because entities point at it. Listed entities stand in a vector, which keeps their
 * order, and in a set, which answers HasEntity, and the two must change together. Tag searches
 * score the prototypes in key order, and their results can be cached until Stop.
 */
#include "ceEntityManager.h"

#include "ctTagScorer.h"
#include "ctTagSearch.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
const char* const kEntityManagerModule = "CoreEntity";
const char* const kInstallData = "/install/data/";

// Without a document, or when it cannot be written out, SetSourceText is not called.
void KeepSourceText(ceEntityPrototype* prototype, oxXML* document)
{
    oxString text;
    if (document && document->WriteToString(text, true, oxEXMLOutput_INDENTED))
        prototype->SetSourceText(text.c_str());
}

// Only A to Z are folded, whatever the locale, and other bytes pass unchanged: "Data\Units"
// becomes "data/units". Null gives an empty key.
std::string Lowered(const char* path)
{
    std::string key = path ? path : "";
    for (char& c : key)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return key;
}
} // namespace

ceEntityManager::ceEntityManager() { m_sName = "ceEntityManager"; }

ceEntityManager::~ceEntityManager()
{
    // Stop leaves the map empty, so there is work here only when prototypes were made without a
    // later Stop.
    for (auto& entry : m_mapPrototype)
        delete entry.second;
}

bool ceEntityManager::Init() { return cmBaseManager::Init(); }
bool ceEntityManager::Exit() { return cmBaseManager::Exit(); }
bool ceEntityManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }

bool ceEntityManager::Stop()
{
    // Entities must be destroyed before this, since ceEntity::Destroy calls into the prototype
    // that is freed here.
    for (auto& entry : m_mapPrototype)
    {
        entry.second->Clear();
        delete entry.second;
    }
    m_mapPrototype.clear();
    m_vFailedPrototype.clear();
    // Finished searches name the deleted prototypes.
    m_mapTagSearch.clear();
    return cmBaseManager::Stop();
}

// An empty key has two meanings, told apart by unsafe: false for an empty or null path, true for a
// refused one.
std::string ceEntityManager::s_NormalisePath(const char* path, bool* unsafe)
{
    if (unsafe)
        *unsafe = false;
    std::string key = Lowered(path);
    const size_t at = key.find(kInstallData);
    // 9 is the length of "/install/", so "C:\Game\Install\Data\Units\A.xml" ends up as
    // "data/units/a.xml". The cut comes before the checks below, which is why such an absolute
    // path is accepted although it has a drive letter.
    if (at != std::string::npos)
        key.erase(0, at + 9); // keeps "data/..."
    if (key.empty())
        return key;
    bool bad = key[0] == '/' || key.find(':') != std::string::npos;
    for (size_t start = 0; !bad && start <= key.size();)
    {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        // Whole segments are compared: "data/../x" and "data/.." are refused, while "data/a..b"
        // passes.
        if (key.compare(start, end - start, "..") == 0)
            bad = true;
        start = end + 1;
    }
    if (!bad)
        return key;
    if (unsafe)
        *unsafe = true;
    return std::string();
}

bool ceEntityManager::IsFailedPrototype(const char* key) const
{
    return std::find(m_vFailedPrototype.begin(), m_vFailedPrototype.end(), std::string(key ? key : "")) !=
           m_vFailedPrototype.end();
}

// The key is compared as it stands. It must already be lower case with forward slashes, or a
// cached prototype is missed.
ceEntityPrototype* ceEntityManager::FindPrototype(const char* key) const
{
    auto it = m_mapPrototype.find(key ? key : "");
    return it == m_mapPrototype.end() ? nullptr : it->second;
}

ceEntityPrototype* ceEntityManager::GetPrototype(const char* path)
{
    bool unsafe = false;
    const std::string key = s_NormalisePath(path, &unsafe);
    if (unsafe)
    {
        OX_ERROR(kEntityManagerModule, "ceEntityManager: prototype path <%s> leaves the data folder", path);
        return nullptr;
    }
    // The key itself is looked up: no copy of it for each of the two searches.
    if (key.empty() || std::find(m_vFailedPrototype.begin(), m_vFailedPrototype.end(), key) != m_vFailedPrototype.end())
        return nullptr;
    if (const auto cached = m_mapPrototype.find(key); cached != m_mapPrototype.end())
        return cached->second;
    oxXML document;
    const std::string file = GetDiskPath(key);
    ceEntityPrototype* prototype = nullptr;
    if (document.LoadFromFile(file.c_str()))
    {
        // The document gets the cache key as its name, not the disk path, and has it before Create
        // reads the document.
        document.SetFileName(key.c_str());
        prototype = new ceEntityPrototype();
        if (!prototype->Create(&document))
        {
            prototype->Clear();
            delete prototype;
            prototype = nullptr;
        }
    }
    if (!prototype)
    {
        // Later calls with this key return null without going to the disk, until Stop empties the
        // list.
        m_vFailedPrototype.push_back(key);
        return nullptr;
    }
    m_mapPrototype[key] = prototype;
    return prototype;
}

ceEntityPrototype* ceEntityManager::CreatePrototypeFromXML(const char* name, oxXML* document)
{
    // A leading '#' marks a generated prototype. Any other name is a file path, and the document
    // is then ignored.
    if (!name || name[0] != '#')
        return GetPrototype(name);
    const std::string key = Lowered(name);
    if (ceEntityPrototype* cached = FindPrototype(key.c_str()))
    {
        // Rebuilt in place: pointers to it stay valid.
        cached->Clear();
        if (document)
            cached->Create(document);
        cached->SetFilename(name);
        cached->SetGenerated(true);
        KeepSourceText(cached, document);
        return cached;
    }
    // For a new name a missing document gives null, whereas a cached prototype has just been
    // emptied and returned above.
    if (!document)
        return nullptr;
    auto* prototype = new ceEntityPrototype();
    if (!prototype->Create(document))
    {
        prototype->Clear();
        delete prototype;
        return nullptr;
    }
    prototype->SetGenerated(true);
    KeepSourceText(prototype, document);
    m_mapPrototype[key] = prototype;
    return prototype;
}

ceEntityPrototype* ceEntityManager::ReadPrototype(const char* name, oxStreamIO& stream)
{
    bool unsafe = false;
    // A '#' name skips the path checks because this method never opens it as a file.
    const std::string key = (name && name[0] == '#') ? Lowered(name) : s_NormalisePath(name, &unsafe);
    if (unsafe || key.empty())
    {
        if (unsafe)
            OX_ERROR(kEntityManagerModule, "ceEntityManager: prototype path <%s> leaves the data folder", name);
        return nullptr;
    }
    // A record without content (cut, or an empty chunk) reads without error but gives no
    // pattern: that is no prototype.
    if (ceEntityPrototype* cached = FindPrototype(key.c_str()))
    {
        cached->Clear();
        if (cached->Serialize(key.c_str(), stream) && cached->GetPattern())
            return cached;
        // Entities may point at it: it stays, and takes its class file again instead of
        // staying empty.
        cached->Clear();
        oxXML document;
        if (key[0] != '#' && document.LoadFromFile(GetDiskPath(key).c_str()))
        {
            document.SetFileName(key.c_str());
            if (!cached->Create(&document))
                cached->Clear();
        }
        // Null even when the class file was taken again, so the caller learns that the stream gave
        // no prototype.
        return nullptr;
    }
    auto* prototype = new ceEntityPrototype();
    // A failed read is not entered in m_vFailedPrototype, so GetPrototype can still load the same
    // key from its file.
    if (!prototype->Serialize(key.c_str(), stream) || !prototype->GetPattern())
    {
        prototype->Clear();
        delete prototype;
        return nullptr;
    }
    m_mapPrototype[key] = prototype;
    return prototype;
}

cePrototypeSectionPool* ceEntityManager::GetPrototypeSectionPool(u32 id) const
{
    OX_ASSERT(id < m_vpPrototypeSectionPool.size(), kEntityManagerModule, "Prototype pool index out of range");
    // The range is tested again here, so that an id equal to the size gives null instead of
    // reading past the vector.
    return id < m_vpPrototypeSectionPool.size() ? m_vpPrototypeSectionPool[id] : nullptr;
}

cePrototypeSectionPool* ceEntityManager::GetPrototypeSectionPool(const char* elementName) const
{
    const oxFixedString name(elementName ? elementName : "");
    for (cePrototypeSectionPool* pool : m_vpPrototypeSectionPool)
        if (pool && pool->GetElementName() == name)
            return pool;
    return nullptr;
}

ceEntityPattern* ceEntityManager::GetPattern(const char* name) const
{
    const oxFixedString key(name ? name : "");
    for (ceEntityPattern* pattern : m_vpEntityPattern)
        if (pattern && pattern->GetName() == key)
            return pattern;
    OX_ERROR(kEntityManagerModule, "Can't find pattern <%s>", name ? name : "");
    return nullptr;
}

// An unlisted entity is unknown to HasEntity and DestroyAllEntities: the caller has to keep the
// pointer and pass it to DestroyEntity or ReleaseEntity.
ceEntity* ceEntityManager::CreateEntity(ceEntityPrototype* prototype, bool listed)
{
    auto* entity = new ceEntity();
    if (!prototype || !entity->Init(prototype))
    {
        OX_ERROR(kEntityManagerModule, "Entity creation error <%s>", prototype ? prototype->GetFilename().c_str() : "");
        delete entity;
        return nullptr;
    }
    if (listed)
        ListEntity(entity);
    return entity;
}

ceEntity* ceEntityManager::CreateEntity(const char* path, bool listed)
{
    ceEntityPrototype* prototype = GetPrototype(path);
    return prototype ? CreateEntity(prototype, listed) : nullptr;
}

void ceEntityManager::EnableEntity(ceEntity* entity)
{
    if (entity)
        entity->Enable();
}

void ceEntityManager::DisableEntity(ceEntity* entity)
{
    if (entity)
        entity->Disable();
}

bool ceEntityManager::ChangePrototype(ceEntity* entity, ceEntityPrototype* prototype)
{
    return entity && entity->SetPrototype(prototype);
}

bool ceEntityManager::ChangePrototype(ceEntity* entity, const char* path)
{
    ceEntityPrototype* prototype = GetPrototype(path);
    // A path that yields no prototype leaves the entity as it was, while the pointer overload
    // passes even null on to SetPrototype.
    return prototype && ChangePrototype(entity, prototype);
}

void ceEntityManager::Update(const cglTimeDesc&) {}

// An entity may be listed only once. A second entry would stay in the vector after DestroyEntity,
// which removes just one, and would point at freed memory.
void ceEntityManager::ListEntity(ceEntity* entity)
{
    m_vpListedEntity.push_back(entity);
    m_setListedEntity.insert(entity);
}

bool ceEntityManager::HasEntity(const ceEntity* entity) const { return entity && m_setListedEntity.count(entity) != 0; }

void ceEntityManager::DestroyEntity(ceEntity* entity, bool disable)
{
    if (!entity)
        return;
    // A listed entity destroyed directly leaves the list too: nothing keeps its freed pointer.
    if (m_setListedEntity.erase(entity) != 0)
    {
        auto it = std::find(m_vpListedEntity.begin(), m_vpListedEntity.end(), entity);
        if (it != m_vpListedEntity.end())
            m_vpListedEntity.erase(it);
    }
    if (entity->IsEnabled())
    {
        if (disable)
            DisableEntity(entity);
        else
            entity->Disable(); // managers must not keep components about to be freed; no whole-entity notice
    }
    // Destroy must come before delete: the destructor does nothing, so the pattern and the
    // prototype would keep the freed pointer.
    entity->Destroy();
    delete entity;
}

void ceEntityManager::ReleaseEntity(ceEntity* entity) { DestroyEntity(entity, true); }

void ceEntityManager::DestroyAllEntities()
{
    oxVector<ceEntity*> listed;
    // The list is taken out before the loop, so nothing done during a destruction can disturb the
    // iteration. With the set empty as well, DestroyEntity skips its linear search, and HasEntity
    // already answers false for all of them.
    listed.swap(m_vpListedEntity);
    m_setListedEntity.clear();
    for (ceEntity* entity : listed)
        DestroyEntity(entity, true);
}

// The entries are copied and sorted by key, so the scorer meets the prototypes in the same order
// whatever order the map keeps.
std::vector<ceEntityPrototype*> ceEntityManager::GetPrototypesInOrder() const
{
    std::vector<std::pair<std::string, ceEntityPrototype*>> entries(m_mapPrototype.begin(), m_mapPrototype.end());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ceEntityPrototype*> prototypes;
    prototypes.reserve(entries.size());
    for (const auto& entry : entries)
        prototypes.push_back(entry.second);
    return prototypes;
}

bool ceEntityManager::SearchPrototypeVector(ctTagSearch& search)
{
    // A search is run once; after that its recorded state answers, even if prototypes were added
    // in between.
    if (search.GetState() != ctTagSearch::E_STATE_NOT_RUN)
        return search.GetState() == ctTagSearch::E_STATE_FOUND;
    // Sorted before ToString, so the cache key is taken from the sorted form.
    search.Sort();
    // No requests means no results, not every prototype, unless the search is marked as match-all.
    if (search.GetRequests().empty() && !search.IsMatchAll())
    {
        search.SetState(ctTagSearch::E_STATE_EMPTY);
        return false;
    }
    oxString key;
    search.ToString(key);
    std::unique_ptr<ctTagSearch>& entry = m_mapTagSearch[key.c_str()];
    if (!entry)
        entry = std::make_unique<ctTagSearch>();
    // An entry without requests counts as not filled yet. A match-all search that has no requests
    // is therefore scored afresh each time instead of being taken from the cache.
    if (entry->GetRequests().empty())
    {
        ctTagScorer scorer(search);
        scorer.Run(GetPrototypesInOrder());
        *entry = search;
    }
    else
        search = *entry;
    const bool found = !search.GetResults().empty();
    // Set after both branches, because copying the cached entry replaces the search's content.
    search.SetState(found ? ctTagSearch::E_STATE_FOUND : ctTagSearch::E_STATE_EMPTY);
    return found;
}

bool ceEntityManager::SearchPrototypeVectorFromTagRequest(const char* text, oxVector<ceEntityPrototype*>& out)
{
    ctTagSearch search;
    oxXML document;
    bool read = false;
    // The request is read from the document's first child, or from the document itself when it has
    // none.
    if (text && document.Parse(text))
        read = search.ReadXML(document.GetFirstChild() ? document.GetFirstChild() : &document, true);
    // Unreadable text is logged but does not return here: out is still emptied below, so the
    // caller never sees old results.
    if (!read)
        OX_ERROR("SIM", "ceEntityManager::SearchPrototypeVectorFromTagRequest : can't decode \"%s\"", text ? text : "");
    // Scored over the prototypes made so far, past the cache: a finished search of the
    // same requests may date from before some of them were made.
    out.clear();
    search.Sort();
    if (search.GetRequests().empty() && !search.IsMatchAll())
        return false;
    ctTagScorer scorer(search);
    scorer.Run(GetPrototypesInOrder());
    out = search.GetResults();
    return !out.empty();
}

void ceEntityManager::GetEntitiesFromSearch(oxVector<ceEntity*>& out, ctTagSearch& search)
{
    out.clear();
    SearchPrototypeVector(search);
    oxVector<ceEntity*> enabled;
    for (ceEntityPrototype* prototype : search.GetResults())
    {
        // The same list is passed for each prototype, so this relies on GetEnabledEntities
        // replacing its content; if it appended, earlier entities would be added to out again.
        prototype->GetEnabledEntities(enabled);
        out.insert(out.end(), enabled.begin(), enabled.end());
    }
}

// Adds up the counts of the matching prototypes without building a list of entities as
// GetEntitiesFromSearch does. Disabled entities are left out.
u32 ceEntityManager::CountEntitiesWithTags(ctTagSearch& search)
{
    SearchPrototypeVector(search);
    u32 count = 0;
    for (ceEntityPrototype* prototype : search.GetResults())
        count += prototype->CountEnabledEntities();
    return count;
}

u32 ceEntityManager::CountEntitiesWithTags(const char* first, const char* second, const char* third)
{
    ctTagSearch search;
    bool any = false;
    // Null and empty names are passed over: ("A", nullptr, "") makes one include request. With no
    // name at all the answer is 0 and no search is run.
    for (const char* name : {first, second, third})
        if (name && *name)
        {
            any = true;
            search.AddRequest(name, ctTagRequest::ctETagMode_INCLUDE, false);
        }
    return any ? CountEntitiesWithTags(search) : 0;
}

std::string ceEntityManager::GetDiskPath(const std::string& key) const
{
    // Keys are lower case while file names on disk may not be, so the path goes through
    // ResolveCase before it is opened. With the root "/game", "data/a.xml" is looked up as
    // "/game/data/a.xml"; without a root the key is used alone.
    return oxFileFunc::ResolveCase(m_sDataRoot.empty() ? key : m_sDataRoot + "/" + key);
}
