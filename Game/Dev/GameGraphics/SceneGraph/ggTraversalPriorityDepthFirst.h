#pragma once
// The display scenes' traversal: while the render flag RenderByShader is on, the meshes the cull
// accepts are not listed one by one but put into buckets keyed by their effect and main
// texture, so that meshes sharing both are drawn one after the other. What is not bucketed
// stays in the base list and is drawn first, in visiting order; the main bucket follows, key by
// key. The shadow bucket gathers the meshes whose effect reads a shadow map, the marked bucket
// those of marked vehicles, characters and buildings. Beside the buckets, the same meshes are
// filed into technique groups keyed by (effect, technique): the main groups under "t0" (or the
// effect's first technique), the shadow groups under "tShadowMap", the extra groups (the marked
// meshes drawn again in the pass of mask 8192); the shadow slices and the passes draw from them.
#include <map>
#include <unordered_map>

#include "ggTechniqueEntry.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "sgTraversal.h"

class dgBillboardXYRenderer;
class dgBoxRenderer;
class ggMiniquadRenderer;
class mshMesh;
class sgRenderContext;

class ggTraversalPriorityDepthFirst : public sgTraversalList
{
public:
    // An effect and a texture, compared by address.
    struct Key
    {
        const void* m_pEffect = nullptr;
        const void* m_pTexture = nullptr;
        bool operator<(const Key& other) const
        {
            return m_pEffect != other.m_pEffect ? m_pEffect < other.m_pEffect : m_pTexture < other.m_pTexture;
        }
        bool operator==(const Key& other) const
        {
            return m_pEffect == other.m_pEffect && m_pTexture == other.m_pTexture;
        }
    };
    // The passes whose handlers draw a mesh through its technique groups: the main groups in the
    // main pass, the shadow groups in the shadow-map pass, the extra groups in the pass of mask
    // 8192. A pass leaves the bucket's meshes of its groups out, so each is drawn once.
    enum : u32
    {
        k_uMainGroupsPass = 1,
        k_uShadowGroupsPass = 8,
        k_uExtraGroupsPass = 8192,
    };
    struct Item
    {
        sgNodePtr m_pNode;
        const mshMesh* m_pGeometry = nullptr;
        u32 m_uGroupPasses = 0; // the group passes above that draw this mesh
    };
    typedef std::map<Key, oxVector<Item>> Bucket;

    // The actor lists of the frame the display's far-actor renderers are filled from (far
    // vehicles, far vehicles also drawn over the overlay, near vehicles with a ground shadow,
    // far characters, far characters also drawn in the extra pass, near characters whose mesh
    // casts no shadow), the buildings the frame's cull accepted, and the objects drawn through
    // their instances (the cull context's object list).
    enum EList : u32
    {
        E_LIST_FAR_VEHICLES = 0,
        E_LIST_FAR_VEHICLE_OVERLAYS,
        E_LIST_GROUND_SHADOWS,
        E_LIST_FAR_CHARACTERS,
        E_LIST_FAR_CHARACTER_EXTRAS,
        E_LIST_SHADOWLESS_CHARACTERS,
        E_LIST_BUILDINGS,
        E_LIST_OBJECTS,
        E_LIST_COUNT
    };

    ggTraversalPriorityDepthFirst();
    ~ggTraversalPriorityDepthFirst() override;

    // The engine's entry point of the cull: hands the node to Visit.
    void Insert(f32 priority, const sgNodePtr& node) override;
    // Empties the base list, the per-frame lists (the actor lists release their nodes) and the
    // mesh lists of every bucket; the keys stay, so the next frame finds them without allocating.
    void Clear() override;
    // The base list in the pass's direction, then the main bucket key by key.
    void Iterate(sgAction& action, u32 direction) override;
    // Iterate without the bucket's meshes that the pass draws through their technique groups.
    void IteratePass(sgAction& action, u32 direction, u32 passMask) override;
    u32 GetCount() const override;

    // Offers a mesh to the buckets while RenderByShader is on; whatever is not bucketed goes
    // to the base list with its priority. Without the draw queue, nothing is kept.
    virtual void Visit(f32 priority, const sgNodePtr& node);
    // Whether the cull fills the draw queue (the base list and the buckets). A cull for a frame
    // that draws nothing leaves it empty and keeps only the lists read between frames (the
    // actor, building and object lists); on at construction.
    void SetDrawQueue(bool on) { m_bDrawQueue = on; }
    bool FillsDrawQueue() const { return m_bDrawQueue; }
    using sgTraversal::Visit;

    // Puts a mesh into the buckets; false when it stays for the base traversal (not a mesh,
    // fading, no sub-mesh, no texture). A node that is not a mesh is reported.
    bool Offer(const sgNodePtr& node);
    // The key a mesh would be bucketed under; false when it has none.
    static bool s_KeyOf(const sgNode& node, Key& out, bool& hasShadowMap);

    const Bucket& GetMainBucket() const { return m_MainBucket; }
    const Bucket& GetShadowBucket() const { return m_ShadowBucket; }
    const Bucket& GetMarkedBucket() const { return m_MarkedBucket; }
    u32 GetBucketedCount() const { return m_uBucketed; }
    oxVector<sgNodePtr>& GetList(EList which) { return m_avLists[which]; }
    const oxVector<sgNodePtr>& GetList(EList which) const { return m_avLists[which]; }
    u32 GetVisitCount() const { return m_uVisits; }

    // ---- Far actors ----
    // Each appends a counted reference to the node to the actor list of its name.
    void AddFarVehicle(const sgNodePtr& node) { m_avLists[E_LIST_FAR_VEHICLES].push_back(node); }
    void AddFarVehicleOverlay(const sgNodePtr& node) { m_avLists[E_LIST_FAR_VEHICLE_OVERLAYS].push_back(node); }
    void AddGroundShadow(const sgNodePtr& node) { m_avLists[E_LIST_GROUND_SHADOWS].push_back(node); }
    void AddFarCharacter(const sgNodePtr& node) { m_avLists[E_LIST_FAR_CHARACTERS].push_back(node); }
    void AddFarCharacterExtra(const sgNodePtr& node) { m_avLists[E_LIST_FAR_CHARACTER_EXTRAS].push_back(node); }
    void AddShadowlessCharacter(const sgNodePtr& node) { m_avLists[E_LIST_SHADOWLESS_CHARACTERS].push_back(node); }
    // The ground shadow of every vehicle of its list, in list order, into the minishadows.
    void FillGroundShadows(ggMiniquadRenderer& renderer) const;
    // One box per far vehicle (or far overlay vehicle): 0.9 of its length and width and 1.5 of
    // its height, centred on its origin, in its faded colour.
    void FillFarVehicleBoxes(dgBoxRenderer& renderer) const;
    void FillFarVehicleOverlayBoxes(dgBoxRenderer& renderer) const;
    // One icon quad per character of the list, cut from the renderer's atlas tile 0.
    void FillFarCharacterIcons(dgBillboardXYRenderer& renderer) const;
    void FillFarCharacterExtraIcons(dgBillboardXYRenderer& renderer) const;
    void FillShadowlessCharacterIcons(dgBillboardXYRenderer& renderer) const;
    // The icon quads' width and height factors (1, 1 at construction).
    const P2f& GetIconSizeFactors() const { return m_IconSizeFactors; }
    void SetIconSizeFactors(const P2f& factors) { m_IconSizeFactors = factors; }

    bool GetShadowBucketing() const { return m_bShadowBucketing; }
    void SetShadowBucketing(bool on) { m_bShadowBucketing = on; }

    // ---- Technique groups ----
    typedef oxVector<ggTechniqueGroupEntry> TechniqueGroup;
    typedef std::map<ggTechniqueEntry, TechniqueGroup> TechniqueGroups;

    // Draws one group: the technique set once, each pass begun once with the first entry's
    // layout, every entry drawn in each pass in filing order (castersOnly skips the nodes that
    // cast no shadow); the render object and height range are null afterwards, and the nodes'
    // bounding-display hooks run after the passes.
    void RenderGroup(sgRenderContext& context, bool castersOnly, const ggTechniqueEntry& key,
                     const TechniqueGroup& group);
    void RenderMainGroups(sgRenderContext& context);
    void RenderShadowGroups(sgRenderContext& context);
    void RenderExtraGroups(sgRenderContext& context);
    // Empties the object list (the base list the visit fills) and the borrowed list, nothing else.
    void ClearObjectList();
    // Puts the node into the object list only.
    void AddObject(const sgNodePtr& node);
    // Puts the slot of a counted reference that another list keeps into the borrowed list, with
    // no count of its own: the shadow slices borrow the frame's scene list, which holds every
    // caster while the slices are drawn. The borrowed list is walked right after the object list,
    // in the same direction; it is emptied (ClearBorrowed, ClearObjectList or Clear) before the
    // lending list lets its references go.
    void AddBorrowed(const sgNodePtr& node)
    {
        if (node)
            m_vBorrowed.push_back(&node);
    }
    void ClearBorrowed() { m_vBorrowed.clear(); }
    u32 GetBorrowedCount() const { return (u32)m_vBorrowed.size(); }
    // Files the entry into the main groups under the key.
    void AddToMainGroups(const ggTechniqueEntry& key, const ggTechniqueGroupEntry& entry);
    const TechniqueGroups& GetMainGroups() const { return m_MainGroups; }
    const TechniqueGroups& GetShadowGroups() const { return m_ShadowGroups; }
    const TechniqueGroups& GetExtraGroups() const { return m_ExtraGroups; }
    // Empties the three group maps, keys included (a key holds its effect).
    void ClearGroups();

private:
    // What the groups need of a sub-mesh shader met in the run, kept until the next Clear.
    struct TechniqueAnswer
    {
        boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
        ID3DX11EffectTechnique* m_pMain = nullptr;
        ID3DX11EffectTechnique* m_pShadow = nullptr;
    };
    // Files a bucketed mesh into the main groups, the shadow groups (while the shadow switch is
    // on and its effect has a valid "tShadowMap") and, when marked, the extra groups; answers
    // the group passes that now draw it.
    u32 FileTechniqueGroups(const sgNodePtr& node, bool marked);
    ggTechniqueDrawerPtr DrawerOf(const mshMesh& mesh);
    static void EmptyGroups(TechniqueGroups& groups);
    void RenderGroups(sgRenderContext& context, bool castersOnly, const TechniqueGroups& groups);

    TechniqueGroups m_MainGroups;
    TechniqueGroups m_ShadowGroups;
    TechniqueGroups m_ExtraGroups;
    std::unordered_map<const void*, TechniqueAnswer> m_TechniqueAnswers;
    std::unordered_map<const mshMesh*, ggTechniqueDrawerPtr> m_Drawers;

    static void Add(Bucket& bucket, const Key& key, const Item& item);
    static void Empty(Bucket& bucket);

    // The lent slots of AddBorrowed, in filing order.
    oxVector<const sgNodePtr*> m_vBorrowed;
    void IterateBorrowed(sgAction& action, u32 direction);

    Bucket m_MainBucket;
    Bucket m_ShadowBucket;
    Bucket m_MarkedBucket;
    oxVector<sgNodePtr> m_avLists[E_LIST_COUNT];
    P2f m_IconSizeFactors = P2f(1.f, 1.f);
    void FillVehicleBoxes(EList which, dgBoxRenderer& renderer) const;
    void FillCharacterIcons(EList which, dgBillboardXYRenderer& renderer) const;
    bool m_bShadowBucketing = true;
    bool m_bDrawQueue = true;
    u32 m_uVisits = 0;
    u32 m_uBucketed = 0;
    // The main bucket's entry of the last key met: runs of meshes of one key skip the lookup.
    Key m_LastKey;
    oxVector<Item>* m_pLastList = nullptr;
    // What the run found for each sub-mesh shader met (the meshes it holds keep the shaders
    // alive until the next run): meshes of one model share their shader's answer.
    struct ShaderAnswer
    {
        const void* m_pTexture = nullptr;
        const void* m_pEffect = nullptr;
        bool m_bShadowMap = false;
    };
    std::unordered_map<const void*, ShaderAnswer> m_ShaderAnswers;
    bool KeyOf(const sgNode& node, Key& out, bool& hasShadowMap);
};
