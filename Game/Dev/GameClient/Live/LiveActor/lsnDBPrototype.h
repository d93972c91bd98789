#pragma once
// The live layer's database of actor prototypes: ".actor" files (or ".class" files of the same
// form) resolved by path into typed prototypes, cached by key (path without extension,
// lower-cased, '/' separated), and queries over their casting keys ("/type==car;/mkt!=none")
// that pick one match at random.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clSingleton.h"
#include "lsnPrototype.h"
#include "oxRandom.h"

class lsnDBPrototype : public clSingleton<lsnDBPrototype>
{
public:
    static constexpr const char* s_szActorFolder = "data/design/actor";

    // A self-seeded generator for the draws among matches.
    lsnDBPrototype();
    // A seeded generator: reproducible draws.
    explicit lsnDBPrototype(u32 seed);
    ~lsnDBPrototype() override;

    // The class table (a creator for each supported class).
    bool Init() override;
    // LoadAll; the database then counts as loaded.
    bool Start() override;
    bool Shutdown() override;
    // The cache, the last results and the class table go.
    bool Destroy() override;

    // A name whose extension is neither "actor" nor "class" (without case) is a query: a random
    // match (GetRandom). Otherwise the cached prototype of its key, else the file read: its
    // "actor/class" picks the typed prototype (missing: "Corruption!"; UNDEFINED: "undefined"; out
    // of range: "invalid"; no creator: "not supported"), its casting keys are read, and it is
    // cached. A class that is undefined or out of range is outside data gone wrong: an Error, as
    // every other refusal here. A missing or unreadable file gives what the cache held (empty
    // when nothing).
    lsnPrototypePtr Resolve(const char* name, lsnEActorClass filter = lsnEActorClass_UNDEFINED);
    // One match of the query chosen uniformly, or empty. Nothing matches before the database is
    // loaded.
    lsnPrototypePtr GetRandom(const char* query, lsnEActorClass filter = lsnEActorClass_UNDEFINED);
    // The matches of the query (tokens split at ';', each "path==values" or "path!=values" on
    // the casting keys, all of them to pass; a '\' in a path reads as '/', the values are
    // compared as written, without case), in cache order; keys appended when names is given.
    const std::vector<lsnPrototypePtr>& Query(const char* query, lsnEActorClass filter,
                                              std::vector<std::string>* names = nullptr);
    // Every ".actor" file below the actor folder, resolved; marks the database loaded.
    bool LoadAll();
    // For a database filled file by file (tests, tools): queries answer from then on.
    void SetLoaded(bool loaded) { m_bLoaded = loaded; }
    bool IsLoaded() const { return m_bLoaded; }
    u32 GetCount() const { return (u32)m_Prototypes.size(); }

    // The key of a file path: without extension, lower-cased, '\' turned into '/'.
    static std::string s_MakeKey(const char* path);

private:
    typedef lsnPrototype* (*Creator)();

    std::unordered_map<std::string, lsnPrototypePtr> m_Prototypes;
    std::vector<lsnPrototypePtr> m_Results;
    std::vector<Creator> m_vCreators;
    oxRandom m_Random;
    bool m_bLoaded = false;
};
