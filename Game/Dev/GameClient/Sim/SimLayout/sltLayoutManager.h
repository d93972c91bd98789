#pragma once
// Building layouts: the definitions read so far (by normalised path), released
// definitions waiting to be read again, the per-kind entry handlers through
// which entries are made and copied, the entry-type lists of the settings and
// the generator with which layouts are drawn.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxRandom.h"
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutTypes.h"

class ceComponent;
class ceEntityManager;
class ceEntityPrototype;
class ctTagContainer;
class oxXML;
class sltCoLayouts;
class sltLayoutController;
class sltLayoutDefinition;
class sltLayoutEntry;
class sltLayoutEntryHandler;
class sltLayoutFactory;
struct cbSettingTable;

class sltLayoutManager : public ceComponentManager, public cmManagerInstance<sltLayoutManager>
{
public:
    static constexpr const char* s_szInstanceName = "sltLayoutManager";
    static constexpr const char* s_szInstanceModule = "SimLayout";

    sltLayoutManager();
    ~sltLayoutManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // The controller's CanSave; true.
    bool CanSave(s32 arg) override;
    // Empties the component list, then the controller's Reset; true.
    bool Reset(s32 arg) override;
    // The component list (count, then one component reference each), then the
    // controller's part; a count the chunk cannot hold fails (Error).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Rebuilds the entity's layouts component (unless the entity has a
    // construction state) and lists it.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // Drops the entity's layout, unlists its layouts component and tells the removal slots.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // The slot is called with every layouts component the manager unlists, while the component
    // still lives: holders of per-component records drop them before the address can be reused.
    boost::signals2::connection ConnectComponentRemoved(const std::function<void(sltCoLayouts*)>& slot);
    // Once the references of a load are resolved, the listed components are the
    // loaded ones that are layouts components.
    void OnNotify(s32 type, s32 param, void* data) override;

    // The settings the manager reads.
    static cbSettingTable s_GetSettings();

    // The definition of a layout file, read on first request; null (with an
    // Error) when the path is not a relative one below the data folder, when
    // it is being loaded already (a base chain that comes back to it), or when
    // the file cannot be read or holds no "Layout".
    sltLayoutDefinition* GetLayout(const char* path);
    // As above, from a document already read (null document: only a held one).
    sltLayoutDefinition* GetLayout(oxXML* document, const char* path);
    // As above, under the document's own file name.
    sltLayoutDefinition* GetLayout(oxXML* document);
    // A held definition, or a released one read again in place; null else.
    sltLayoutDefinition* FindLayout(const char* path);
    void AddLayout(sltLayoutDefinition* definition, const char* path);
    bool HasLayout(const char* path) { return FindLayout(path) != nullptr; }
    // Releases the definition held under that key (exactly as given) and every
    // definition built on it, directly or not.
    void ReleaseLayout(const char* path);
    bool IsLayoutReleased(const char* path) const;
    // Reads the layout of that name when it is not held yet, so that a definition can be based
    // on it; an empty name does nothing.
    void PrepareLayout(const char* name);
    // Destination becomes a copy of source's entries, on source's base.
    void CopyLayout(sltLayoutDefinition* destination, const sltLayoutDefinition* source);

    // A new entry of that kind with its defaults; null for a kind without handler.
    sltLayoutEntry* CreateEntry(sltELayoutEntryType type) const;
    // A copy carrying every property of the source (through XML); null for a
    // null source or a kind without handler (logged).
    sltLayoutEntry* CloneEntry(const sltLayoutEntry* source) const;
    // The first entry a handler makes from that path (table order), or null.
    sltLayoutEntry* CreateEntryFromClassFile(const oxString& path) const;
    sltLayoutEntryHandler* GetEntryHandler(sltELayoutEntryType type) const;
    // The editor class file of a kind, empty when it has no handler.
    const oxString& GetEntryClassFile(sltELayoutEntryType type) const;
    // A new copy of the entry of that name (without regard to case) in the held
    // definitions, taken from the first in key order that has one; null when none.
    sltLayoutEntry* GetEntryCopy(const char* name) const;
    // The prototype that places entries of that kind: its editor class file.
    const oxString& GetPrototypeNameOfKind(sltELayoutEntryType type) const { return GetEntryClassFile(type); }
    // A second handler of a type displaces the first to the end of the table.
    s32 RegisterEntryHandler(sltLayoutEntryHandler* handler);
    void UnregisterEntryHandler(sltLayoutEntryHandler* handler);
    sltLayoutEntryHandler* RemoveEntryHandler(sltELayoutEntryType type);
    u32 GetEntryHandlerSlotCount() const { return (u32)m_vpEntryHandlers.size(); }
    // The template of an entry read from a layout file: that of its prototype
    // file, else of its kind's class file; null when none can be found.
    const sltLayoutEntry* GetTemplateEntry(const sltLayoutEntry& read) const;

    const std::vector<sltELayoutEntryType>& GetFilterTypes() const { return m_vFilterTypes; }
    const std::vector<sltELayoutEntryType>& GetExcludeTypes() const { return m_vExcludeTypes; }
    // The seed of a new layouts component: the next word of the manager's seed generator, which
    // nothing else draws from (not the game's shared generator, which the simulation's rules and
    // frame-paced display code draw from too). The generator starts again at every step of the
    // city clock, from the clock's turn, step and sub-step, so a component's seed depends only on
    // the step it was made in and on the components made before it in that step: the same in
    // every run and after a load (a save falls between two steps), and no layout shifts another
    // draw of the game. Without a city clock the moment is turn 0, step 0.
    u32 GetRandom();
    // The next seed starts the generator again for the clock's moment (after a load, a reset).
    void ForgetSeedMoment() { m_bSeedMomentKnown = false; }
    // The manager's own generator, reseeded by the layouts components.
    oxRandom& GetGenerator() { return m_Random; }
    // Entries of released definitions that were read again; freed at Exit.
    u32 GetRetiredEntryCount() const { return (u32)m_vpRetiredEntries.size(); }
    // Takes the definition's entries (instances may still bind them) until Exit.
    void RetireEntries(sltLayoutDefinition& definition);
    // Keeps an entry taken out of its definition until Exit.
    void RetireEntry(sltLayoutEntry* entry);
    // The binding factory, made at Init and destroyed at Exit.
    sltLayoutFactory* GetFactory() const { return m_pFactory.get(); }
    // The controller, made at Init and destroyed at Exit.
    sltLayoutController* GetController() const { return m_pController.get(); }
    // Every live layouts component, in the order they were listed.
    const oxVector<sltCoLayouts*>& GetLayoutComponents() const { return m_vpLayoutComponents; }
    // Lists the component after the others; nothing when it is listed already.
    void ListComponent(sltCoLayouts* layouts);
    // The listed components whose pending flag is set, by their places in the list: the
    // only ones the controller's walk over the list can rebuild.
    const std::map<u64, sltCoLayouts*>& GetPendingComponents() const { return m_mapPending; }
    // A listed component's pending flag changed (the component tells).
    void OnPendingChanged(sltCoLayouts& layouts);
    // Whether the component is in this manager's list (by its place key).
    bool IsListed(const sltCoLayouts& layouts) const;
    // The controller's operations of the same names (nothing without controller).
    void SetVisibleLayouts(const oxVector<sltCoLayouts*>& list);
    void Search(oxVector<sltLayoutDefinition*>& candidates, const ctTagContainer& tags, bool bestOnly);
    // The loaded component references that are layouts components become the list.
    void AdoptLoadedComponents();

    static std::string s_NormalisePath(const char* path);

    CM_DECLARE_MANAGER_PROPERTIES(sltLayoutManager)

private:
    typedef std::unordered_map<std::string, std::unique_ptr<sltLayoutDefinition>> LayoutMap;

    sltLayoutDefinition* LoadLayout(sltLayoutDefinition* definition, oxXML& document, const std::string& key);
    // FindLayout and AddLayout for a path already normalised.
    sltLayoutDefinition* FindLayoutByKey(const std::string& key);
    void AddLayoutByKey(sltLayoutDefinition* definition, const std::string& key);
    // The prototype of a kind's class file, as the entity manager's GetPrototype gives it.
    ceEntityPrototype* FindClassFilePrototype(ceEntityManager& entities, sltELayoutEntryType type,
                                              const oxString& path) const;
    void CreateEntryHandlers();
    void DestroyOwnHandlers();
    void ReadTypeSettings();
    void DeleteLayouts();

    oxRandom m_Random;
    // Made on the first seed drawn.
    std::unique_ptr<oxRandom> m_pSeedRandom;
    // The clock's turn, step and sub-step the seed generator was started for.
    u32 m_aSeedMoment[3] = {0u, 0u, 0u};
    bool m_bSeedMomentKnown = false;
    std::unique_ptr<sltLayoutFactory> m_pFactory;
    std::unique_ptr<sltLayoutController> m_pController;
    oxVector<sltCoLayouts*> m_vpLayoutComponents;
    // The pending ones of the list, keyed by their place keys (which grow along the list).
    std::map<u64, sltCoLayouts*> m_mapPending;
    // Place keys below this one were given before the list was last emptied.
    u64 m_uFirstListKey = 0;
    void ClearList();
    struct RemovalSignal;
    std::unique_ptr<RemovalSignal> m_pRemovalSignal;
    void AnnounceRemoval(sltCoLayouts* layouts);
    // The references of the last scene read, until they are resolved.
    oxVector<ceComponent*> m_vpLoadedComponents;
    bool m_bComponentsLoaded = false;
    bool m_bFilterwithOpenMP = false;
    oxString m_EmptyClassFile;
    LayoutMap m_mapLayouts;
    LayoutMap m_mapReleasedLayouts;
    std::vector<sltLayoutEntryHandler*> m_vpEntryHandlers;
    std::vector<std::unique_ptr<sltLayoutEntryHandler>> m_vpOwnHandlers;
    std::vector<sltELayoutEntryType> m_vFilterTypes;
    std::vector<sltELayoutEntryType> m_vExcludeTypes;
    // Per kind: the class file text last looked up and its normalised key.
    struct ClassFileKey
    {
        std::string m_Path;
        std::string m_Key;
    };
    mutable std::vector<ClassFileKey> m_vClassFileKeys;
    // Paths being loaded, outermost first: a base chain that comes back stops here.
    std::vector<std::string> m_vLoading;
    // Entries and definitions whose owners were replaced while others may hold them.
    oxVector<sltLayoutEntry*> m_vpRetiredEntries;
    std::vector<std::unique_ptr<sltLayoutDefinition>> m_vpRetiredLayouts;
};
