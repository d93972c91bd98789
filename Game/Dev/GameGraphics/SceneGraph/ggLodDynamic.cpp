/*
 * Turns the mesh children of a model into up to four levels of detail and settles which one a node
 * shows during its cull. LoadLods fills the level names through FindLods and may preload the
 * coarsest mesh; SetLod then holds the current level and mirrors it into the render object.
 * CullLevels takes meshes that arrived, runs the kind's cull, lets UpdateLod pick a level and
 * hides a node left without one. DownsampleLODTextures also runs when an asynchronous load
 * completes, so it guards bindings and cached copies with locks.
 */
#include "ggLodDynamic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ggDummy.h"
#include "DeviceContext.h"
#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mmAABB.h"
#include "mshMeshLoader.h"
#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphic.h"
#include "shdStdmat.h"

namespace
{
const char* const kReducedSuffix = "_doWnX4";

// The mesh materials' bindings change under this lock; the reduced textures are looked up and
// registered under the other. A completion never holds both at once.
oxCriticalSection s_MaterialLock;
oxCriticalSection s_ReducedTextureLock;

// The file part of a key ("Gfx/Furniture/f_Bench_L3" gives "f_Bench_L3").
const char* BaseName(const oxString& key)
{
    const char* name = key.c_str();
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    return name;
}

// A copy of half the size made of the source's mip levels 1 and below.
WrapperDx11::TexturePtr Halve(const WrapperDx11::Texture& source)
{
    // Level 0 is dropped and the rest copied as they are: 1024x512 with 11 levels gives 512x256
    // with 10. A source without a second level has nothing to copy and yields null.
    const u32 levels = source.GetMipLevels();
    if (levels < 2 || !source.GetResource())
        return WrapperDx11::TexturePtr();
    WrapperDx11::TexturePtr half = WrapperDx11::Texture::s_Create();
    if (!half || !half->Create(std::max(source.GetWidth() / 2, 1u), std::max(source.GetHeight() / 2, 1u),
                               source.GetFormat(), levels - 1, WrapperDx11::TextureUsage_DEFAULT))
        return WrapperDx11::TexturePtr();
    if (DeviceContext* context = mgDevCtx())
        for (u32 level = 1; level < levels; ++level)
            context->CopySubresourceRegion(half->GetResource(), level - 1, 0, 0, 0, source.GetResource(), level,
                                           nullptr);
    return half;
}
} // namespace

// Widths from 512 up are halved at least once. With repeat, 2048 goes to 1024, 512 and then 256,
// since 512 itself is halved again; without it, 2048 stops at 1024.
u32 ggLodDynamic::s_ReducedWidth(u32 width, bool repeat)
{
    if (width < 512)
        return width;
    width /= 2;
    while (repeat && width >= 512)
        width /= 2;
    return width;
}

// Works on the mesh's first shader, slot by slot, and looks for a copy in the texture cache before
// making one. Only a null mesh answers false; the skipped cases answer true.
bool ggLodDynamic::DownsampleLODTextures(const mshMeshPtr& mesh, const void*)
{
    if (!mesh)
    {
        OX_ERROR("GAMEGRAPHICS", "ggLodDynamic::DownsampleLODTextures: no mesh was loaded");
        return false;
    }
    const oxString& key = mesh->GetKey();
    const char* name = BaseName(key);
    const size_t length = std::strlen(name);
    const bool repeat = length >= 2 && (name[0] == 'f' || name[0] == 'c' || name[0] == 'v') && name[1] == '_';
    if (length < 2)
        return true;
    const char letter = name[length - 2];
    OX_ASSERT_TEXT(letter == 'L' || letter == 'l', "GAMEGRAPHICS", "(*pKey)[uLen-2] == 'L' || (*pKey)[uLen-2] == 'l'",
                   "ggLodMesh::OnLodLoaded : invalid LOD name %s.", key.c_str());
    // The last character alone decides: L2 and L3 are reduced, the other levels keep the textures
    // they came with.
    const char digit = name[length - 1];
    if (digit != '2' && digit != '3')
        return true;
    if (!HasLod(0))
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggLodDynamic::DownsampleLODTextures : LOD key is null for object %s. The object is missing LOD 1 !",
                 key.c_str());
        return true;
    }
    const auto& materials = mesh->GetMaterials();
    OX_ASSERT_TEXT(materials.size() == 1, "GAMEGRAPHICS", "_NewLod->GetNbMaterials() == 1",
                   "ggLodMesh::OnLodLoaded : %s : invalid materials number.", key.c_str());
    if (materials.empty())
        return true;
    OX_ASSERT_TEXT(materials[0], "GAMEGRAPHICS", "Material", "ggLodMesh::OnLodLoaded : NULL Pointer on %s.",
                   key.c_str());
    const auto& shaders = mesh->GetShaders();
    if (!materials[0] || shaders.empty() || !shaders[0])
        return true;
    ShaderDx11::Shader& shader = *shaders[0];
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    oxCriticalSectionScope material(s_MaterialLock);
    // The scope holds s_MaterialLock for the whole loop except during the lookup below, which
    // leaves it and enters it again before the binding is touched. An exit added between Leave and
    // Enter would make the scope leave a lock it does not hold.
    for (u32 slot = 0; slot < shdESlot_COUNT; ++slot)
    {
        const char* variable = ShaderDx11::Shader::GetTextureSlotName(slot);
        auto* param = dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(shader.FindParam(variable));
        const WrapperDx11::TexturePtr bound = param ? param->GetTexture() : WrapperDx11::TexturePtr();
        if (!bound)
            continue;
        const oxString& texture = bound->GetName();
        if (std::strstr(texture.c_str(), kReducedSuffix))
            break; // shared with a model reduced before
        const u32 n = texture.GetLength();
        const char last = n ? texture.c_str()[n - 1] : '\0';
        OX_ASSERT_TEXT(last == '1' || (slot == shdESlot_DISPLACEMENT && (last == '2' || last == '3')), "GAMEGRAPHICS",
                       "Name[uNameLength-1] == '1' || (i == shdESlot_DISPLACEMENT && (Name[uNameLength-1] == '2' || "
                       "Name[uNameLength-1] == '3'))",
                       "Trying to downsample Lod%c texture %s", last, texture.c_str());
        oxString reduced = texture;
        reduced += kReducedSuffix;
        WrapperDx11::TexturePtr result;
        s_MaterialLock.Leave();
        {
            oxCriticalSectionScope cache(s_ReducedTextureLock);
            // Search and insertion happen under one hold of the lock, so two completions that need
            // the same copy do not both add one to the cache.
            result = textures ? textures->FindTexture(reduced) : WrapperDx11::TexturePtr();
            if (!result)
            {
                result = bound;
                // Steps down one mip level at a time until the width fits. If the levels run out
                // first, the original stays bound: a 2048 wide texture with two levels and a
                // target of 256 fails at the second step. A texture narrower than 512 never enters
                // the loop and is neither cached nor bound again.
                for (u32 target = s_ReducedWidth(bound->GetWidth(), repeat); result && result->GetWidth() > target;)
                    result = Halve(*result);
                if (!result)
                    result = bound;
                else if (result != bound)
                {
                    result->SetName(reduced);
                    if (textures)
                        result = textures->InsertTexture(reduced, result);
                }
            }
        }
        s_MaterialLock.Enter();
        if (result != bound)
        {
            // A fresh binding on the same effect variable replaces the old one.
            ShaderDx11::Param* old = shader.TakeParam(variable);
            auto* fresh = OX_NEW(25) ShaderDx11::ShaderTextureParam(result);
            fresh->SetName(oxString(variable));
            fresh->SetVariable(old ? old->GetVariable() : nullptr);
            shader.AppendParam(fresh);
            // Deleted last, because the new parameter takes over the old one's effect variable
            // first.
            OX_DELETE(old);
        }
    }
    return true;
}

// The old preload is dropped before anything can fail, so a false answer leaves no mesh of an
// earlier model behind. Without loadNow, true only says that level names were found.
bool ggLodDynamic::LoadLods(const sgNodePtr& source, bool loadNow)
{
    m_pPreloaded.reset();
    if (!FindLods(source))
        return false;
    if (!loadNow)
        return true;
    mshMeshLoader* loader = mshMeshLoader::GetInstance();
    mshMeshIndirectPtr loaded = loader ? loader->Load(GetLodName(m_uWorstLevel), true, false) : mshMeshIndirectPtr();
    const mshMeshPtr mesh = loaded ? loaded->GetMesh() : mshMeshPtr();
    if (!mesh)
        return false;
    m_pPreloaded = loaded;
    // Indices 1 and 2 are L2 and L3, the levels DownsampleLODTextures accepts by name.
    if (m_uWorstLevel == 1 || m_uWorstLevel == 2)
        DownsampleLODTextures(mesh, nullptr);
    return true;
}

void ggLodDynamic::NotifyAttached()
{
    if (m_pListener)
        m_pListener->OnLodAttached(*this);
}

void ggLodDynamic::NotifyDetached()
{
    if (m_pListener)
        m_pListener->OnLodDetached(*this);
}

void ggLodDynamic::NotifyHidden(bool hidden)
{
    if (m_pListener)
        m_pListener->OnLodHidden(*this, hidden);
}

void ggLodDynamic::NotifyParticlesHidden()
{
    if (m_pListener)
        m_pListener->OnLodParticlesHidden(*this);
}

ggLodRenderObjectPtr ggLodDynamic::CreateRenderObject() const
{
    return ggMakeRenderObject<ggLodRenderObject>("Game/Dev/GameGraphics/SceneGraph/ggLodDynamic");
}

void ggLodDynamic::AttachRenderObject(sgGraphic& node)
{
    m_pRenderObject = CreateRenderObject();
    // SetLod writes the level only when it changes, so a new object must be given the current one
    // here.
    if (m_pRenderObject)
        m_pRenderObject->m_uLevel = m_uCurrentLevel;
    node.SetDisplayState(m_pRenderObject);
}

void ggLodDynamic::NotifyMoved()
{
    if (m_pListener)
        m_pListener->OnLodMoved(*this);
}

// Rebuilds the level table from scratch. The last character picks the slot, so "f_Bench_L3" goes
// to index 2, and when two children claim one level the later one wins. An only child needs no
// level name, but the count includes children that are not meshes.
bool ggLodDynamic::FindLods(const sgNodePtr& source)
{
    for (oxString& name : m_aLevelNames)
        name = oxString();
    if (!source)
        return false;
    bool found = false;
    const u32 children = source->GetNbChild();
    for (u32 i = 0; i < children; ++i)
    {
        const sgNodePtr child = source->FindChild(i);
        if (!child || !child->IsClassCompatible(sgEObjectClassID_MESH))
            continue;
        const oxString& name = child->GetName();
        if (children == 1)
        {
            m_aLevelNames[0] = name;
            found = true;
            break;
        }
        const u32 length = name.GetLength();
        OX_ASSERT_TEXT(length > 3, "GAMEGRAPHICS", "strName.length() > 3",
                       "ggLodDynamic::FindLods : Instance name too short : %s\nAn LOD name should end with _L1, _L2, "
                       "_L3 or _L4.",
                       name.c_str());
        if (length < 2)
            continue;
        const char letter = name.c_str()[length - 2];
        OX_ASSERT_TEXT(letter == 'L' || letter == 'l', "GAMEGRAPHICS",
                       "strName[uLen-2] == 'L' || strName[uLen-2] == 'l'",
                       "ggLodDynamic::FindLods : invalid name : %s\nAn LOD name should end with _L1, _L2, _L3 or _L4.",
                       name.c_str());
        const s32 digit = name.c_str()[length - 1] - '0';
        const bool valid = digit > 0 && digit < 5;
        OX_ASSERT_TEXT(valid, "GAMEGRAPHICS", "uIDX > 0 && uIDX < 5",
                       "ggLodDynamic::FindLods : invalid name : %s\nAn LOD name should end with _L1, _L2, _L3 or _L4.",
                       name.c_str());
        if (!valid)
            continue;
        m_aLevelNames[digit - 1] = name;
        found = true;
    }
    // With only L2 and L4 present, best becomes 1 and worst 3. With nothing found both are 0
    // although HasLod(0) is false, so check the answer before using them.
    m_uBestLevel = m_uWorstLevel = 0;
    bool first = true;
    for (u8 level = 0; level < 4; ++level)
        if (HasLod(level))
        {
            if (first)
                m_uBestLevel = level;
            first = false;
            m_uWorstLevel = level;
        }
    return found;
}

// ggLodMesh::ApplyLod stops on a false answer, so asking for the same level in each frame starts
// no new load.
bool ggLodDynamic::SetLod(u32 level, bool clamp)
{
    if (clamp)
    {
        // With L1 and L3 present the worst level is 2: a request for 1 moves on to 2, and a
        // request for 3 is first cut to 2.
        level = std::min<u32>(level, m_uWorstLevel);
        while (level <= m_uWorstLevel && !HasLod(level))
            ++level;
    }
    // Without clamp the value is taken as given; -1 becomes 255 here, which is k_NoLevel.
    const u8 value = (u8)level;
    if (value == m_uCurrentLevel)
        return false;
    m_uCurrentLevel = value;
    if (m_pRenderObject)
        m_pRenderObject->m_uLevel = value;
    return true;
}

// Takes half the box diagonal as a radius and projects the two points that far to either side of
// the node's world position. The node's rotation and scale and the centre of the box play no part.
f32 ggLodDynamic::ComputeScreenSize(const sgCullContext& context, sgNode& node, const mmAABB& localBox)
{
    const f32 radius = (localBox.p1 - localBox.p0).Length() * 0.5f;
    P3f axis;
    mmMatrix44::TransformNormal(axis, context.m_CameraWorld, P3f(1.f, 0.f, 0.f));
    const P3f v = axis * radius;
    const P3f centre = node.GetWorldPosition();
    P3f a, b;
    mmMatrix44::TransformHomogeneous(a, context.m_ViewProj, centre + v);
    mmMatrix44::TransformHomogeneous(b, context.m_ViewProj, centre - v);
    // Projected coordinates run from -1 to 1 across the view, so points at 0.5 and -0.5 give 0.5,
    // half the viewport.
    const f32 dx = (a.x - b.x) * 0.5f;
    const f32 dy = (a.y - b.y) * 0.5f;
    const f32 size = std::sqrt(dx * dx + dy * dy);
    // A projection that ends in infinity or NaN counts as size 0, so no such value reaches a level
    // choice.
    return std::isfinite(size) ? size : 0.f;
}

bool ggLodDynamic::CullLevels(sgGraphic& node, sgActionHandler cull, sgCullContext& context, const sgNodePtr* self)
{
    if (m_bArrived.load(std::memory_order_acquire))
        TakeArrivedLod();
    bool answer = true;
    if (cull)
    {
        // The kind's cull reads nothing of the action when the context has none.
        static sgAction s_Standalone(0);
        sgAction& action = context.m_pAction ? *context.m_pAction : s_Standalone;
        answer = self ? cull(*self, &context, action) : cull(sgNodePtr(&node), &context, action);
    }
    if (!context.m_bAccepted)
        return answer;
    if (node.IsVisible())
    {
        // Only a level that changed can have asked for a mesh the bank handed over at once.
        const u8 before = m_uCurrentLevel;
        UpdateLod(context);
        if (m_uCurrentLevel != before && m_bArrived.load(std::memory_order_acquire))
            TakeArrivedLod();
        // UpdateLod can leave the node at 255. Both flags then take it out of the draw, and its
        // children are not visited.
        if (m_uCurrentLevel == k_NoLevel)
        {
            node.SetVisible(false);
            context.m_bAccepted = false;
            return false;
        }
        return answer;
    }
    // A hidden node falls back to the mesh it already holds, which needs no load.
    if (m_pPreloaded)
        ShowWorstLod();
    return false;
}

ggLodDynamic::~ggLodDynamic() { OX_DELETE(m_pDummies); }

void ggLodDynamic::AttachDummy(ggDummy* dummy)
{
    if (!dummy)
        return;
    if (m_pDummies)
        m_pDummies->Append(dummy);
    else
        m_pDummies = dummy;
}

// Adds to the list without clearing it, so a second call for the same model appends its dummies
// again.
u32 ggLodDynamic::LoadDummies(const sgNodePtr& source, const ggDummyServices& services)
{
    if (!source)
        return 0;
    u32 made = 0;
    const auto take = [&](const sgNodePtr& child) {
        if (!child || !child->HasName())
            return;
        ggDummy* dummy = ggDummy::Create(child->GetName(), services);
        if (!dummy)
            return;
        mmMatrix44 local(true);
        child->GetLocalMatrix(local);
        dummy->GetLocalTransform().SetFromMatrix(local);
        if (m_pDummies)
            m_pDummies->Append(dummy);
        else
            m_pDummies = dummy;
        ++made;
    };
    // The effect dummies hang under the model's mesh nodes (read from the model's side file).
    for (u32 i = 0; i < source->GetNbChild(); ++i)
    {
        const sgNodePtr child = source->FindChild(i);
        take(child);
        if (child && child->IsClassCompatible(sgEObjectClassID_MESH))
            for (u32 j = 0; j < child->GetNbChild(); ++j)
                take(child->FindChild(j));
    }
    return made;
}
