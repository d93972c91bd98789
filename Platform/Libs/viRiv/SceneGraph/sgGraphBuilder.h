#pragma once
// Turns an imported scene into scene-graph nodes under a root: one node of the right kind per
// imported node (the imported root itself gives none), named and placed like it, with meshes
// loaded by key beside the import file, then camera and light targets bound by name.
#include <functional>
#include <map>
#include <set>

#include "oxString.h"
#include "sgNode.h"

class siNode;

class sgGraphBuilder
{
public:
    enum : u32
    {
        k_NameSetCount = 8,
    };
    struct Settings
    {
        // The options the mesh bank loads a mesh with.
        struct MeshOptions
        {
            bool m_bForceReload = false;
        };
        // Accepts or refuses a node by name and kind; empty accepts every node.
        typedef std::function<bool(const oxString& name, u32 kind)> NodeFilter;

        u32 m_uLightOption = 0; // handed to light creation, which ignores it
        u32 m_uSecond = 0;      // not read by the builder
        u8 m_uFlag = 1;         // not read by the builder
        u8 m_auExclude[k_NameSetCount] = {};
        MeshOptions m_MeshOptions;
        NodeFilter m_NodeFilter;
    };
    typedef std::set<oxString> NameSet;

    sgGraphBuilder() = default;
    virtual ~sgGraphBuilder();
    sgGraphBuilder(const sgGraphBuilder&) = delete;
    sgGraphBuilder& operator=(const sgGraphBuilder&) = delete;

    // The node of one imported node, or null to skip it with its subtree.
    virtual sgNodePtr CreateNode(const oxString& path, const siNode& imported);

    // Builds the import file at path under root; false (reported) when nothing could be added.
    bool Build(const oxString& path, const sgNodePtr& root, sgGraphEngine& engine, const Settings* settings);
    // The imported node's children and their subtrees under parent.
    bool AddChildren(const oxString& path, const siNode& imported, const sgNodePtr& parent, u32 depth = 0);
    void ResolveCameraTargets();
    void ResolveLightTargets();

    Settings& GetSettings() { return m_Settings; }
    NameSet& GetNameSet(u32 index) { return m_aNameSets[index < k_NameSetCount ? index : 0]; }
    // Nodes handed out by name instead of new ones.
    std::map<oxString, sgNodePtr>& GetReuseMap() { return m_ReuseMap; }

private:
    sgNodePtr m_pRoot;
    sgGraphEngine* m_pEngine = nullptr;
    Settings m_Settings;
    std::map<oxString, sgNodePtr> m_ReuseMap;
    NameSet m_aNameSets[k_NameSetCount];
};
