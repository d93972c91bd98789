#include "ggLodDynamic.h"

#include <cmath>

#include "mmAABB.h"
#include "oxLog.h"
#include "sgCullContext.h"

bool ggLodDynamic::DownsampleLODTextures(const mshMeshPtr& mesh, const void*)
{
    if (!mesh)
    {
        OX_ERROR("GAMEGRAPHICS", "ggLodDynamic::DownsampleLODTextures: no mesh was loaded");
        return false;
    }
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

void ggLodDynamic::NotifyMoved()
{
    if (m_pListener)
        m_pListener->OnLodMoved(*this);
}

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

bool ggLodDynamic::SetLod(u32 level, bool clamp)
{
    if (clamp)
    {
        level = std::min<u32>(level, m_uWorstLevel);
        while (level <= m_uWorstLevel && !HasLod(level))
            ++level;
    }
    const u8 value = (u8)level;
    if (value == m_uCurrentLevel)
        return false;
    m_uCurrentLevel = value;
    return true;
}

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
    const f32 dx = (a.x - b.x) * 0.5f;
    const f32 dy = (a.y - b.y) * 0.5f;
    const f32 size = std::sqrt(dx * dx + dy * dy);
    return std::isfinite(size) ? size : 0.f;
}
