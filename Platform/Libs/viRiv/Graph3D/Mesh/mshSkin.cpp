/*
 * Deforms meshes on the CPU by weighted bone matrices and divides skinned triangles into parts
 * with a limited number of bones. A model holds bind data and weights, and its instance holds the
 * palette that the model's influences point into, so binding must come before skinning. In a chain
 * of skins, each model's input mesh is the output of the model before it; an update refreshes each
 * palette, deforms in list order, then rebuilds the normals of the last output. Splitting is
 * separate: it reads the same weights, but renumbers vertices and bones for GPU buffers.
 */
#include "mshSkin.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "mmUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "tfD3D11.h"

namespace
{
const u32 k_InfluenceCount = 4;
// Smallest stored sizes, to check stored counts against the bytes left.
const u32 k_MinBoneBytes = 4 + 64;
// One tag, then four influences, each with its own tag and 20 bytes: bone index 4, weight 4, extra
// vector 12. That makes 8 + 4 * 28 = 120.
const u32 k_MinVertexBytes = 8 + 4 * (8 + 20);
const u32 k_MinSkinBytes = 8 + 4 + 64 + 8;

bool CountFits(oxStreamIO& stream, u32 count, u32 minBytes, const char* what)
{
    const u32 left = stream.GetBytesLeft();
    // Dividing the bytes left avoids the overflow that count * minBytes could have in 32 bits.
    // With 250 bytes left and 120 per entry, 250 / 120 gives 2, so a count of 3 is refused.
    if (count <= left / minBytes)
        return true;
    OX_ERROR("GRAPH3D", "%s: %u entries do not fit in the %u bytes left", what, count, left);
    return false;
}

P3f SkinNormalized(const P3f& v)
{
    // A zero vector stays zero here instead of being divided by its length, which would put NaNs
    // into the normals.
    const f32 length = v.Length();
    return length > 0.f ? P3f(v.x / length, v.y / length, v.z / length) : P3f(0.f, 0.f, 0.f);
}

// Largest weight first, and divided by the sum when it is not close to zero.
void SortAndNormalize(mshVertexWeights& w)
{
    // A stable sort keeps equal weights in their existing order. Weights 0.2, 0.6, 0, 0.4 become
    // 0.6, 0.4, 0.2, 0, and dividing by their sum of 1.2 gives 0.5, 0.333, 0.167, 0.
    std::stable_sort(std::begin(w.m_aInfluences), std::end(w.m_aInfluences),
                     [](const mshInfluence& a, const mshInfluence& b) { return a.m_fWeight > b.m_fWeight; });
    f32 sum = 0.f;
    for (const mshInfluence& i : w.m_aInfluences)
        sum += i.m_fWeight;
    if (sum > 0.001f)
        for (mshInfluence& i : w.m_aInfluences)
            i.m_fWeight /= sum;
}

// Hash and equality both work on the 12 raw bytes, so they agree with each other. Positions match
// only when bit-identical: 0.0 and -0.0 are two different keys.
struct PositionHash
{
    size_t operator()(const P3f& p) const
    {
        u8 bytes[12];
        std::memcpy(bytes, &p, 12);
        u32 h = 0;
        for (u8 b : bytes)
            h = b ^ (h * 2);
        return h;
    }
};
struct PositionEqual
{
    bool operator()(const P3f& a, const P3f& b) const { return std::memcmp(&a, &b, 12) == 0; }
};
} // namespace

// ---- Skin model ----

void mshSkinMdl::Update()
{
    // The flag is cleared even if Skin returns early for a missing mesh. SetInput does not set it,
    // so a new input needs MarkDirty, which mshMultipleSkinning::Update calls before every update.
    if (m_bEnabled && m_bDirty)
    {
        Skin();
        m_bDirty = 0;
    }
}

void mshSkinMdl::SetInput(const mgTriMeshDataPtr& mesh)
{
    m_pInput = mesh;
    // The full copy gives the output the same array sizes as the input and fills in the data that
    // skinning never writes, such as the indices. A null mesh clears both pointers.
    m_pOutput = mesh ? mgTriMeshData::s_Create() : mgTriMeshDataPtr();
    if (m_pOutput)
        *m_pOutput = *mesh;
}

void mshSkinMdl::Skin()
{
    OX_ASSERT_TEXT(m_pInput, "CORE", "m_pInput", "no input mesh data assigned");
    OX_ASSERT_TEXT(m_pOutput, "CORE", "m_pOutput", "no output mesh data assigned");
    if (!m_pInput || !m_pOutput)
        return;
    const mgTriMeshData& in = *m_pInput;
    mgTriMeshData& out = *m_pOutput;
    // Binormals and tangents are skinned as a pair: if the output lacks either, neither is
    // touched.
    const bool directions = !out.m_vBinormals.empty() && !out.m_vTangents.empty();
    // Records past the vertices of either mesh have nothing to deform.
    u32 n = (u32)std::min(m_vWeights.size(), in.m_vPositions.size());
    n = std::min(n, (u32)out.m_vPositions.size());
    for (u32 v = 0; v < n; ++v)
    {
        const mshVertexWeights& w = m_vWeights[v];
        // Directions follow the first influence alone, without blending. In records written by
        // Serialize that is the heaviest one, because writing sorts them; loading keeps the stored
        // order.
        if (const mmMatrix44* m0 = w.m_aInfluences[0].m_pPalette)
        {
            if (v < in.m_vNormals.size() && v < out.m_vNormals.size())
            {
                mmMatrix44::TransformNormal(out.m_vNormals[v], *m0, in.m_vNormals[v]);
                out.m_vNormals[v] = SkinNormalized(out.m_vNormals[v]);
            }
            if (directions && v < in.m_vBinormals.size() && v < in.m_vTangents.size() && v < out.m_vBinormals.size() &&
                v < out.m_vTangents.size())
            {
                mmMatrix44::TransformNormal(out.m_vBinormals[v], *m0, in.m_vBinormals[v]);
                mmMatrix44::TransformNormal(out.m_vTangents[v], *m0, in.m_vTangents[v]);
                out.m_vBinormals[v] = SkinNormalized(out.m_vBinormals[v]);
                out.m_vTangents[v] = SkinNormalized(out.m_vTangents[v]);
            }
        }
        // Points are read from the input and written to the output, so repeated updates do not
        // accumulate. The weights are applied as they stand: bones that move a point to x = 2 and
        // x = 4 with weights 0.75 and 0.25 give 2.5.
        P3f sum(0.f, 0.f, 0.f);
        for (const mshInfluence& i : w.m_aInfluences)
        {
            if (!i.m_pPalette)
                continue; // an unbound influence moves nothing
            P3f p;
            mmMatrix44::TransformPoint(p, *i.m_pPalette, in.m_vPositions[v]);
            sum = sum + p * i.m_fWeight;
        }
        out.m_vPositions[v] = sum;
    }
}

bool mshSkinMdl::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 version = k_CurrentVersion;
    if (stream.SerializeU32(version) != 1)
        return false;
    if (!reading)
        version = k_CurrentVersion;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong mshSkinMdlVersion <%d> expected<%d>", (s32)version,
                   100);
    // Versions before 101 carry one more byte after the version number. It is read and dropped so
    // that the bind shape starts at the right offset.
    if (version < 101)
    {
        u8 unused = 0;
        if (stream.SerializeU8(unused) != 1)
            return false;
    }
    if (stream.Serialize(&m_BindShape[0], 4, 16) != 16)
        return false;

    u32 count = (u32)m_vBones.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        // The count comes from the stream, so it is checked before the resize; a corrupt value
        // then fails here instead of causing a huge allocation.
        if (!CountFits(stream, count, k_MinBoneBytes, "mshSkinMdl bones"))
            return false;
        m_vBones.clear();
        m_vBones.resize(count);
    }
    for (mshBone& bone : m_vBones)
    {
        if (!bone.m_Name.SerializeStr(stream) || stream.Serialize(&bone.m_Bind[0], 4, 16) != 16)
            return false;
    }

    count = (u32)m_vWeights.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        if (!CountFits(stream, count, k_MinVertexBytes, "mshSkinMdl weights"))
            return false;
        m_vWeights.clear();
        m_vWeights.resize(count);
    }
    for (mshVertexWeights& stored : m_vWeights)
    {
        // Sorting works on a copy, so saving does not reorder or rescale the weights in memory.
        // When reading, the copy is stored back only after all four influences have arrived.
        mshVertexWeights w = stored;
        if (!reading)
            SortAndNormalize(w);
        oxSerializeTag vertexTag(stream, 1);
        if (!vertexTag.IsValid())
            return false;
        for (mshInfluence& i : w.m_aInfluences)
        {
            oxSerializeTag influenceTag(stream, 1);
            if (!influenceTag.IsValid() || stream.SerializeU32(i.m_uBone) != 1 ||
                stream.SerializeF32(i.m_fWeight) != 1 || stream.SerializeObject(i.m_Extra) != 1)
                return false;
        }
        if (reading)
            stored = w;
    }
    return true;
}

// ---- Instance ----

void mshSkinInstance::Bind(mshSkinMdl& model)
{
    m_BindShape = model.m_BindShape;
    const u32 bones = (u32)model.m_vBones.size();
    // Until the first successful Update the palette holds identity matrices, so the skin shows its
    // input shape, scaled by the weight sum.
    m_vPalette.assign(bones, mmMatrix44(true));
    m_vInverseBind.resize(bones);
    m_vBoneNames.resize(bones);
    for (u32 b = 0; b < bones; ++b)
    {
        m_vInverseBind[b].Invert(model.m_vBones[b].m_Bind);
        m_vBoneNames[b] = model.m_vBones[b].m_Name;
    }
    u32 unbound = 0;
    for (mshVertexWeights& w : model.m_vWeights)
    {
        for (mshInfluence& i : w.m_aInfluences)
        {
            const bool known = i.m_uBone < bones;
            // The model keeps raw pointers into this palette. The palette must therefore not be
            // resized after binding, and the instance must live as long as the model is skinned.
            // Binding the model to another instance redirects all its influences there.
            i.m_pPalette = known ? &m_vPalette[i.m_uBone] : nullptr;
            unbound += known ? 0 : 1;
        }
    }
    if (unbound != 0)
        OX_ERROR("GRAPH3D", "mshSkinInstance::Bind: %u influences name a bone past the %u bones; they are not bound",
                 unbound, bones);
}

void mshSkinInstance::Update(const mmMatrix44& world)
{
    // With no bone source, or one with fewer matrices than the palette, the previous palette stays
    // in force. Surplus matrices are ignored.
    if (!m_pBoneSource || m_pBoneSource->size() < m_vPalette.size())
        return;
    mmMatrix44 inverse;
    inverse.Invert(world);
    for (size_t b = 0; b < m_vPalette.size(); ++b)
    {
        // The factors take a vertex through the bind shape, out of the bone's bind pose, into its
        // current pose and then into the space of world. With an identity world and a bone at its
        // bind matrix, they cancel down to the bind shape.
        mmMatrix44& m = m_vPalette[b];
        m = inverse;
        m *= (*m_pBoneSource)[b];
        m *= m_vInverseBind[b];
        m *= m_BindShape;
    }
}

// ---- Skin ----

mshSkin::mshSkin(const mshSkin& original)
{
    // The new model's influences still point into the original's palette until SetSkinMdl binds
    // them to the new instance. The mesh pointers remain shared with the original until SetInput
    // is called.
    OX_ASSERT_TEXT(original.m_pSkinMdl, "GRAPH3D", "_pOriginal->m_pSkinMdl", "Can't have a skin without a skinMdl!!!");
    if (original.m_pSkinMdl)
        SetSkinMdl(OX_NEW(0) mshSkinMdl(*original.m_pSkinMdl));
}

mshSkin::~mshSkin()
{
    OX_DELETE(m_pSkinMdl);
    OX_DELETE(m_pInstance);
}

void mshSkin::SetSkinMdl(mshSkinMdl* model)
{
    // Takes ownership of the model. Passing the current model again does not delete it but still
    // rebinds it. The instance is always replaced, so a bone source set on the old one has to be
    // set again.
    if (model != m_pSkinMdl)
        OX_DELETE(m_pSkinMdl);
    m_pSkinMdl = model;
    OX_DELETE(m_pInstance);
    m_pInstance = OX_NEW(0) mshSkinInstance();
    if (m_pSkinMdl)
        m_pInstance->Bind(*m_pSkinMdl);
}

bool mshSkin::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    if (!stream.IsLoading())
        return m_pSkinMdl && m_pSkinMdl->Serialize(stream);
    // Loading goes into a fresh model, so a failed read leaves the current model and instance as
    // they were.
    mshSkinMdl* model = OX_NEW(0) mshSkinMdl();
    if (!model->Serialize(stream))
    {
        OX_DELETE(model);
        return false;
    }
    SetSkinMdl(model);
    return true;
}

// ---- Multiple skinning ----

mshMultipleSkinning::~mshMultipleSkinning()
{
    // Clear empties the skin list first, so ClearBindings finds no instances to detach and just
    // deletes the bindings.
    Clear();
    ClearBindings();
}

void mshMultipleSkinning::Clear()
{
    for (mshSkin* skin : m_vSkins)
        OX_DELETE(skin);
    m_vSkins.clear();
}

void mshMultipleSkinning::ClearBindings()
{
    // Instances hold raw pointers to the matrices inside the bindings, so they are detached before
    // the bindings are deleted. With three skins and two bindings, skins 0 and 1 lose their source
    // and skin 2 keeps its own.
    for (u32 s = 0; s < (u32)m_vSkins.size() && s < (u32)m_vBindings.size(); ++s)
        if (mshSkinInstance* instance = m_vSkins[s]->GetInstance())
            instance->SetBoneSource(nullptr);
    for (mshSkinBinding* binding : m_vBindings)
        OX_DELETE(binding);
    m_vBindings.clear();
}

void mshMultipleSkinning::Bind(mgTriMeshDataPtr& mesh)
{
    // Skins without a model are passed over and the chain continues from the last output. SetInput
    // copies the mesh, so the returned output is undeformed until the next Update.
    mgTriMeshDataPtr current = mesh;
    for (mshSkin* skin : m_vSkins)
    {
        if (mshSkinMdl* model = skin->GetSkinMdl())
        {
            model->SetInput(current);
            current = model->m_pOutput;
        }
    }
    mesh = current;
}

bool mshMultipleSkinning::Update(const mmMatrix44& world)
{
    if (!m_bDirty)
        return false;
    m_bDirty = 0;
    if (m_vSkins.empty())
        return true;
    mshSkinMdl* last = nullptr;
    // List order matters: each skin reads the positions its predecessor has just written.
    for (u32 s = 0; s < (u32)m_vSkins.size(); ++s)
    {
        mshSkin* skin = m_vSkins[s];
        if (mshSkinInstance* instance = skin->GetInstance())
        {
            if (const mshSkinBinding* binding = GetBinding(s))
                instance->SetBoneSource(&binding->m_vMatrices);
            instance->Update(world);
        }
        if ((last = skin->GetSkinMdl()) != nullptr)
        {
            // A changed palette does not mark the model dirty by itself, so without this call
            // Update would skip the skinning. A disabled model still keeps its old output.
            last->MarkDirty();
            last->Update();
        }
    }
    if (last && last->m_pOutput)
        ComputeTriMeshDataNormals(*last->m_pOutput);
    return true;
}

void mshMultipleSkinning::ComputeTriMeshDataNormals(mgTriMeshData& mesh)
{
    const u32 vertices = mesh.GetVertexCount();
    // The list's length is compared, so duplicates count too. A list that is too long is dropped,
    // and the normals stay as skinning left them.
    if (m_vVertexList.size() > vertices)
    {
        OX_ERROR("GameGraphics", "mshMultipleSkinning::ComputeTriMeshDataNormals : more vertices to update than "
                                 "vertices present in mesh data.");
        m_vVertexList.clear();
        return;
    }
    if (mesh.m_vNormals.size() < vertices)
        mesh.m_vNormals.resize(vertices);
    // Fixed normals apply to partial updates alone. They go in before the recomputation, so a
    // listed vertex that also has a fixed normal is recomputed from that one.
    if (!m_vVertexList.empty())
    {
        for (const auto& [index, normal] : m_FixedNormals)
            if (index < vertices)
                mesh.m_vNormals[index] = normal;
    }
    // Sums are keyed by position rather than by index, so vertices duplicated at one place, as
    // along a texture seam, share one average and show no crease.
    std::unordered_map<P3f, P3f, PositionHash, PositionEqual> sums;
    const oxVector<P3f>& p = mesh.m_vPositions;
    u32 skipped = 0;
    for (size_t t = 0; t + 2 < mesh.m_vIndices.size(); t += 3)
    {
        const u16 i0 = mesh.m_vIndices[t], i1 = mesh.m_vIndices[t + 1], i2 = mesh.m_vIndices[t + 2];
        if (i0 >= vertices || i1 >= vertices || i2 >= vertices)
        {
            ++skipped;
            continue;
        }
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger faces weigh more. Legs of 1 and 2 at a right angle add a vector of length 2; a
        // degenerate triangle adds nothing.
        const P3f face = P3f::Cross(p[i1] - p[i0], p[i2] - p[i0]);
        for (u16 i : {i0, i1, i2})
        {
            P3f& s = sums.emplace(p[i], P3f(0.f, 0.f, 0.f)).first->second;
            s = s + face;
        }
    }
    if (skipped != 0)
        OX_ERROR("GRAPH3D", "mshMultipleSkinning::ComputeTriMeshDataNormals: %u triangles name missing vertices",
                 skipped);
    for (auto& entry : sums)
        entry.second = SkinNormalized(entry.second);
    // The result is the old normal projected onto the averaged direction, so it keeps to the old
    // normal's side whatever the winding. An old normal (0, 0, -1) with an average of (0, 0, 1)
    // has a dot product of -1 and stays (0, 0, -1).
    auto recompute = [&](u32 v) {
        const auto it = sums.find(p[v]);
        const P3f a = it == sums.end() ? P3f(0.f, 0.f, 0.f) : it->second;
        mesh.m_vNormals[v] = a * mesh.m_vNormals[v].Dot(a);
    };
    if (m_vVertexList.empty())
        for (u32 v = 0; v < vertices; ++v)
            recompute(v);
    else
        for (u16 v : m_vVertexList)
            if (v < vertices)
                recompute(v);
    // The list serves one update; unless it is refilled, the next one recomputes every vertex.
    m_vVertexList.clear();
}

bool mshMultipleSkinning::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_vSkins.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!stream.IsLoading())
    {
        for (mshSkin* skin : m_vSkins)
            if (!skin->Serialize(stream))
                return false;
        return true;
    }
    if (!CountFits(stream, count, k_MinSkinBytes, "mshMultipleSkinning skins"))
        return false;
    // The old skins are deleted once the count is known to fit. If a later skin fails to load,
    // those read before it remain in the list.
    Clear();
    for (u32 s = 0; s < count; ++s)
    {
        mshSkin* skin = OX_NEW(0) mshSkin();
        if (!skin->Serialize(stream))
        {
            OX_DELETE(skin);
            return false;
        }
        m_vSkins.push_back(skin);
    }
    return true;
}

// ---- Skin split ----

s32 mshSkinSplit::FindBone(u32 bone) const
{
    // The index returned is the bone's palette slot within this part, which CreateSkinVertexBuffer
    // writes into the vertices.
    for (size_t i = 0; i < m_vBones.size(); ++i)
        if (m_vBones[i] == bone)
            return (s32)i;
    return -1;
}

bool mshSkinSplit::AddBone(u32 bone)
{
    // A bone already present succeeds even when the part is full, because it needs no new slot.
    if (FindBone(bone) >= 0)
        return true;
    if (m_vBones.size() >= m_uMaxBones)
        return false;
    m_vBones.push_back(bone);
    return true;
}

bool mshSkinSplit::TryAddTriangle(const oxVector<mshVertexWeights>& weights, u16 v0, u16 v1, u16 v2)
{
    const u16 corners[3] = {v0, v1, v2};
    for (u16 v : corners)
    {
        if (v >= weights.size())
            return false;
        // All four influences claim a slot, even those with zero weight, since the skin vertex
        // buffer looks up a slot for each of them.
        for (const mshInfluence& i : weights[v].m_aInfluences)
            if (!AddBone(i.m_uBone))
                return false;
    }
    for (u16 v : corners)
    {
        // A new vertex gets the next free number and a known one keeps its own. Triangles 10, 11,
        // 12 and 12, 11, 13 become indices 0, 1, 2, 2, 1, 3.
        const auto it = m_VertexMap.emplace(v, (u16)m_VertexMap.size()).first;
        m_vIndices.push_back(it->second);
    }
    return true;
}

void mshSkinSplit::Split(oxVector<mshSkinSplit>& parts, u32 maxBones, const oxVector<mshVertexWeights>& weights,
                         const u16* indices, u32 first, u32 end)
{
    // Parts already in the list from earlier calls are not extended. Each triangle goes to the
    // first new part that accepts it, and an incomplete triple at the end is ignored: the range 0
    // to 8 yields two triangles.
    const size_t firstNew = parts.size();
    for (u32 t = first; t + 2 < end; t += 3)
    {
        bool placed = false;
        for (size_t p = firstNew; p < parts.size() && !placed; ++p)
            placed = parts[p].TryAddTriangle(weights, indices[t], indices[t + 1], indices[t + 2]);
        if (placed)
            continue;
        parts.push_back(mshSkinSplit(maxBones));
        // If even an empty part refuses the triangle, no other could take it, so it is reported
        // and left out.
        if (!parts.back().TryAddTriangle(weights, indices[t], indices[t + 1], indices[t + 2]))
        {
            OX_ERROR("GRAPH3D", "mshSkinSplit::Split: triangle %u needs more than %u bones or has no weights", t / 3,
                     maxBones);
            parts.pop_back();
        }
    }
}

WrapperDx11::IndexBufferPtr mshSkinSplit::CreateIndexBuffer() const
{
    return WrapperDx11::IndexBuffer::s_Create((u32)m_vIndices.size(), m_vIndices.data(), false, false, false);
}

WrapperDx11::VertexBufferPtr mshSkinSplit::CreateVertexBuffer(const mshSkinVertexWriter& writer, u32 stride) const
{
    const u32 count = (u32)m_VertexMap.size();
    if (count == 0 || stride == 0 || !writer)
    {
        OX_ERROR("GRAPH3D", "mshSkinSplit::CreateVertexBuffer: %u vertices of %u bytes cannot make a buffer", count,
                 stride);
        return WrapperDx11::VertexBufferPtr();
    }
    WrapperDx11::VertexBufferPtr vb =
        WrapperDx11::VertexBuffer::s_Create(count, stride, "vtx/SkinSplit", nullptr, false, false);
    if (!vb || !vb->GetBuffer())
        return WrapperDx11::VertexBufferPtr();
    WrapperDx11::Buffer staging;
    if (!staging.Create(nullptr, stride, count, WrapperDx11::BufferKind_STAGING))
        return WrapperDx11::VertexBufferPtr();
    u8* vertices = static_cast<u8*>(staging.Map(D3D11_MAP_WRITE));
    if (!vertices)
    {
        OX_ERROR("GRAPH3D", "mshSkinSplit::CreateVertexBuffer: the staging copy cannot be written");
        return WrapperDx11::VertexBufferPtr();
    }
    // The map runs in source order, not target order, so the writer receives the start of the
    // buffer and finds the target's place itself.
    for (const auto& [source, target] : m_VertexMap)
        writer(target, source, vertices);
    // Direct3D 11 cannot copy from a resource that is still mapped, so the unmap has to come
    // first.
    staging.Unmap();
    vb->CopyFrom(staging, 0, 0, 0);
    return vb;
}

WrapperDx11::VertexBufferPtr mshSkinSplit::CreateSkinVertexBuffer(const oxVector<mshVertexWeights>& weights) const
{
    const u32 stride = 12;
    oxVector<u8> bytes(m_VertexMap.size() * stride);
    for (const auto& [source, target] : m_VertexMap)
    {
        if (source >= weights.size())
            continue;
        u8* out = bytes.data() + (size_t)target * stride;
        f32 clamped[4];
        for (u32 k = 0; k < k_InfluenceCount; ++k)
        {
            const mshInfluence& i = weights[source].m_aInfluences[k];
            // The weights must be the ones the part was split with; TryAddTriangle has then
            // already given each of these bones a slot. The slot is stored in one byte, which
            // limits it to 255.
            out[k] = (u8)FindBone(i.m_uBone);
            clamped[k] = std::min(1.f, std::max(0.f, i.m_fWeight));
        }
        u16 halves[4];
        mmUtils::FloatToHalfArray(halves, clamped, 4);
        std::memcpy(out + 4, halves, 8);
    }
    return WrapperDx11::VertexBuffer::s_Create((u32)m_VertexMap.size(), stride, "vtx/SkinSplit", bytes.data(), false,
                                               false);
}
