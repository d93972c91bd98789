#pragma once
// Skinned meshes: the skin model (bind data and per-vertex weights), the instance that
// turns current bone matrices into the palette, CPU skinning, several skins applied in
// sequence, and the split of a skinned sub-mesh into parts that fit the shader's palette.
#include <functional>
#include <map>

#include <boost/shared_ptr.hpp>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "mgTriMeshData.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"

class oxStreamIO;

struct mshBone
{
    oxString m_Name;
    mmMatrix44 m_Bind = mmMatrix44(true);
};

struct mshInfluence
{
    f32 m_fWeight = 0.f;
    u32 m_uBone = 0;
    const mmMatrix44* m_pPalette = nullptr; // set when bound, not stored
    P3f m_Extra;                            // stored and copied only
};

struct mshVertexWeights
{
    mshInfluence m_aInfluences[4];
};

class mshSkinMdl
{
public:
    enum : u32
    {
        k_CurrentVersion = 101
    };

    mshSkinMdl() = default;
    mshSkinMdl(const mshSkinMdl&) = default;
    mshSkinMdl& operator=(const mshSkinMdl&) = default;
    virtual void Update();
    virtual ~mshSkinMdl() = default;

    // The output becomes a copy of the input.
    void SetInput(const mgTriMeshDataPtr& mesh);
    void MarkDirty() { m_bDirty = 1; }
    bool IsDirty() const { return m_bDirty != 0; }
    // Deforms the input into the output; a missing mesh is reported and nothing is touched.
    void Skin();
    bool Serialize(oxStreamIO& stream);

    u32 m_uReserved = 0;
    mgTriMeshDataPtr m_pInput;
    mgTriMeshDataPtr m_pOutput;
    u8 m_bDirty = 1;
    u8 m_bEnabled = 1;
    mmMatrix44 m_BindShape = mmMatrix44(true);
    oxVector<mshBone> m_vBones;
    oxVector<mshVertexWeights> m_vWeights;
};

class mshSkinInstance
{
public:
    // Palette entries for the model's bones; influences naming a missing bone stay unbound.
    void Bind(mshSkinMdl& model);
    void SetBoneSource(const oxVector<mmMatrix44>* matrices) { m_pBoneSource = matrices; }
    void Update(const mmMatrix44& world);
    u32 GetBoneCount() const { return (u32)m_vBoneNames.size(); }

    mmMatrix44 m_BindShape = mmMatrix44(true);
    oxVector<mmMatrix44> m_vInverseBind;
    oxVector<mmMatrix44> m_vPalette;
    const oxVector<mmMatrix44>* m_pBoneSource = nullptr;
    oxVector<oxString> m_vBoneNames;
};

class mshSkin
{
public:
    mshSkin() = default;
    mshSkin(const mshSkin& original);
    mshSkin& operator=(const mshSkin&) = delete;
    ~mshSkin();

    void SetSkinMdl(mshSkinMdl* model);
    bool Serialize(oxStreamIO& stream);
    mshSkinMdl* GetSkinMdl() const { return m_pSkinMdl; }
    mshSkinInstance* GetInstance() const { return m_pInstance; }

private:
    mshSkinInstance* m_pInstance = nullptr;
    mshSkinMdl* m_pSkinMdl = nullptr;
};

// The bone matrices one skin of a multiple skinning is posed by (world matrices, in the skin's
// bone order); the scene graph's binding adds the bone nodes they are read from.
class mshSkinBinding
{
public:
    virtual ~mshSkinBinding() = default;
    oxVector<mmMatrix44> m_vMatrices;
};

class mshMultipleSkinning
{
public:
    mshMultipleSkinning() = default;
    ~mshMultipleSkinning();
    mshMultipleSkinning(const mshMultipleSkinning&) = delete;
    mshMultipleSkinning& operator=(const mshMultipleSkinning&) = delete;

    // Chains the skins: each deforms the previous one's output; mesh becomes the last output.
    void Bind(mgTriMeshDataPtr& mesh);
    bool Update(const mmMatrix44& world);
    void ComputeTriMeshDataNormals(mgTriMeshData& mesh);
    bool Serialize(oxStreamIO& stream);
    // Takes ownership.
    void AddSkin(mshSkin* skin) { m_vSkins.push_back(skin); }
    u32 GetSkinCount() const { return (u32)m_vSkins.size(); }
    mshSkin* GetSkin(u32 i) const { return m_vSkins[i]; }

    // Binding i poses skin i (a skin without one keeps the bone source it was given). Takes
    // ownership.
    void AddBinding(mshSkinBinding* binding) { m_vBindings.push_back(binding); }
    void ClearBindings();
    u32 GetBindingCount() const { return (u32)m_vBindings.size(); }
    mshSkinBinding* GetBinding(u32 i) const { return i < m_vBindings.size() ? m_vBindings[i] : nullptr; }

    u8 m_bDirty = 1;
    std::map<u16, P3f> m_FixedNormals;
    // The vertices whose normals the next update recomputes (all of them when empty).
    oxVector<u16> m_vVertexList;

private:
    void Clear();
    oxVector<mshSkin*> m_vSkins;
    oxVector<mshSkinBinding*> m_vBindings;
};

// The geometry builder's per-vertex writer: puts source vertex `source` at vertex `target`
// of `vertices`, in the layout of the declaration the buffer follows.
typedef std::function<void(u32 target, u32 source, u8* vertices)> mshSkinVertexWriter;

class mshSkinSplit
{
public:
    explicit mshSkinSplit(u32 maxBones) : m_uMaxBones(maxBones) {}

    // Appends the parts of the triangles in [first, end) of the index list to parts.
    static void Split(oxVector<mshSkinSplit>& parts, u32 maxBones, const oxVector<mshVertexWeights>& weights,
                      const u16* indices, u32 first, u32 end);
    s32 FindBone(u32 bone) const;
    bool AddBone(u32 bone);
    bool TryAddTriangle(const oxVector<mshVertexWeights>& weights, u16 v0, u16 v1, u16 v2);
    WrapperDx11::IndexBufferPtr CreateIndexBuffer() const;
    // One vertex of stride bytes per mapped vertex, written through a staging copy; empty
    // pointer (with a report) when the part maps no vertex or a buffer cannot be made.
    WrapperDx11::VertexBufferPtr CreateVertexBuffer(const mshSkinVertexWriter& writer, u32 stride) const;
    // Palette slots and weights per mapped vertex: 4 bytes then 4 half floats.
    WrapperDx11::VertexBufferPtr CreateSkinVertexBuffer(const oxVector<mshVertexWeights>& weights) const;

    u32 m_uMaxBones;
    oxVector<u32> m_vBones;
    std::map<u16, u16> m_VertexMap;
    oxVector<u16> m_vIndices;
};
