#pragma once
// Building layouts: the definitions read so far (by normalised path), and the
// creation and copying of layout entries by kind.
#include <memory>
#include <string>
#include <unordered_map>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "sltLayoutTypes.h"

class oxXML;
class sltLayoutDefinition;
class sltLayoutEntry;

class sltLayoutManager : public ceComponentManager, public cmManagerInstance<sltLayoutManager>
{
public:
    static constexpr const char* s_szInstanceName = "sltLayoutManager";
    static constexpr const char* s_szInstanceModule = "SimLayout";

    sltLayoutManager();
    ~sltLayoutManager() override;

    // The definition of a layout file, read on first request; null when it
    // cannot be read or holds no "Layout".
    sltLayoutDefinition* GetLayout(const char* path);
    // As above, from a document already read (null document: only a held one).
    sltLayoutDefinition* GetLayout(oxXML* document, const char* path);
    sltLayoutDefinition* FindLayout(const char* path) const;
    void AddLayout(sltLayoutDefinition* definition, const char* path);
    bool HasLayout(const char* path) const { return FindLayout(path) != nullptr; }

    // A new entry of that kind with its defaults; null for a kind without one.
    sltLayoutEntry* CreateEntry(sltELayoutEntryType type) const;
    // A copy carrying every property of the source (through XML).
    sltLayoutEntry* CloneEntry(const sltLayoutEntry* source) const;
    // The editor class file of a kind, empty when it has none.
    const oxString& GetEntryClassFile(sltELayoutEntryType type) const;
    // The template of an entry read from a layout file: that of its prototype
    // file, else of its kind's class file; null when none can be found.
    const sltLayoutEntry* GetTemplateEntry(const sltLayoutEntry& read) const;

    static std::string s_NormalisePath(const char* path);

private:
    std::unordered_map<std::string, std::unique_ptr<sltLayoutDefinition>> m_mapLayouts;
    oxString m_aClassFiles[sltELayoutEntryType_COUNT];
    oxString m_EmptyClassFile;
};
