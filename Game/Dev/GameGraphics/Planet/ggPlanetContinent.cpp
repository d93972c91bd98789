/*
 * Keeps a continent's direction, angle, up vector and projection in step, moves its record to and
 * from a stream, and fetches its textures through the engine's texture control. A new direction or
 * angle rebuilds the up vector first and the matrix from it. Membership is stored twice, in the
 * group's list and in the continent's pointer, and JoinGroup and LeaveGroup change both together.
 * LeaveGroup may delete the group, so a group pointer held across that call can dangle.
 */
#include "ggPlanetContinent.h"

#include <cmath>
#include <string>

#include "ggPlanetContinentGroup.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
WrapperDx11::TexturePtr LoadPlanetTexture(const oxString& path)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    // Without an engine, a texture control or a path the answer is a null pointer, so an unused
    // layer simply has no texture.
    if (!textures || path.IsEmpty())
        return WrapperDx11::TexturePtr();
    return textures->LoadTexture(path);
}

bool ContinentFloats(oxStreamIO& stream, f32* values, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (stream.SerializeF32(values[i]) != 1)
            return false;
    return true;
}

// Relies on x, y and z lying one after the other in P3f.
bool ContinentP3(oxStreamIO& stream, P3f& p) { return ContinentFloats(stream, &p.x, 3); }

P3f ContinentNormalised(const P3f& v)
{
    const f32 length = std::sqrt(v.Dot(v));
    // A zero vector comes back unchanged instead of being divided by zero.
    return length > 0.0f ? v / length : v;
}
} // namespace

ggPlanetContinent::ggPlanetContinent() { UpdateOrientation(); }

ggPlanetContinent::~ggPlanetContinent()
{
    LeaveGroup();
    DropTextures();
}

oxString ggPlanetContinent::s_NormalizeTexturePath(const oxString& path)
{
    const std::string text(path.c_str());
    size_t at = text.find("Data\\Gfx");
    const size_t slashed = text.find("Data/Gfx");
    // The earlier of the two spellings wins: "D:\Work\Data\Gfx\Planet\a.tga" becomes
    // "Data\Gfx\Planet\a.tga". The search is case-sensitive and the separators are kept as they
    // are.
    if (at == std::string::npos || (slashed != std::string::npos && slashed < at))
        at = slashed;
    if (at == std::string::npos || at == 0)
        return path;
    return oxString(text.substr(at).c_str());
}

bool ggPlanetContinent::Serialize(oxStreamIO& stream, s32& groupNumber, bool loadTextures)
{
    oxSerializeTag tag(stream, kRecordVersion);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    if (reading)
        groupNumber = 0;
    if ((!reading || tag.GetVersion() >= 2) && stream.SerializeS32(groupNumber) != 1)
        return false;
    // The order of the fields is the file format. The matrix and the up vector are taken from the
    // record as stored; reading does not call UpdateOrientation.
    if (!m_strTexturePath.SerializeStr(stream) || !ContinentFloats(stream, m_Projection.m, 16) ||
        stream.SerializeF32(m_fScale) != 1 || stream.SerializeF32(m_fAngle) != 1 || !ContinentP3(stream, m_Direction) ||
        !ContinentP3(stream, m_Up) || stream.SerializeF32(m_fExtra) != 1)
        return false;
    for (Layer& layer : m_aLayers)
        if (!ContinentFloats(stream, &layer.m_Parameters.x, 4) || !layer.m_strPath.SerializeStr(stream))
            return false;
    if (reading)
    {
        m_strTexturePath = s_NormalizeTexturePath(m_strTexturePath);
        for (Layer& layer : m_aLayers)
            layer.m_strPath = s_NormalizeTexturePath(layer.m_strPath);
        if (loadTextures)
            LoadTextures();
        // The end marker is checked (and a damaged one reported) as the record's tag closes.
        u16 marker = 0;
        if (stream.PeekField<2>(&marker) != 1 || marker != oxSerializeTag::E_END_MARKER)
            return false;
    }
    return true;
}

void ggPlanetContinent::SetDirection(const P3f& direction)
{
    m_Direction = direction;
    UpdateOrientation();
}

void ggPlanetContinent::SetAngle(f32 angle)
{
    m_fAngle = angle;
    UpdateOrientation();
}

void ggPlanetContinent::UpdateOrientation()
{
    const P3f& d = m_Direction;
    // p is horizontal and at right angles to the direction, u completes the frame. For direction
    // (1, 0, 0), p is (0, -1, 0) and u is (0, 0, 1); angle 0 gives u as the up vector, a quarter
    // turn gives p.
    const P3f p = ContinentNormalised(P3f(d.y, -d.x, 0.0f));
    const P3f u = ContinentNormalised(P3f::Cross(-d, p));
    m_Up = u * std::cos(m_fAngle) + p * std::sin(m_fAngle);
    UpdateMatrix();
}

void ggPlanetContinent::UpdateMatrix()
{
    mmMatrix44 view, ortho;
    view.SetLookAtRH(m_Direction, P3f(0.0f, 0.0f, 0.0f), m_Up);
    ortho.SetOrthoRH(5.0f, 5.0f, 1.0f, 100.0f);
    // The view acts first, then the projection.
    m_Projection.Multiply(ortho, view);
}

const mmMatrix44& ggPlanetContinent::GetProjection() const
{
    const ggPlanetContinent* first = m_pGroup ? m_pGroup->GetFirst() : nullptr;
    return first ? first->m_Projection : m_Projection;
}

void ggPlanetContinent::LoadTextures()
{
    m_pTexture = LoadPlanetTexture(m_strTexturePath);
    for (Layer& layer : m_aLayers)
        layer.m_pTexture = LoadPlanetTexture(layer.m_strPath);
}

void ggPlanetContinent::DropTextures()
{
    m_pTexture.reset();
    for (Layer& layer : m_aLayers)
        layer.m_pTexture.reset();
}

void ggPlanetContinent::JoinGroup(ggPlanetContinentGroup& group)
{
    // Needed before LeaveGroup: leaving a two-member group deletes it, and joining it again would
    // then write to freed memory.
    if (m_pGroup == &group)
        return;
    LeaveGroup();
    group.m_vMembers.push_back(this);
    m_pGroup = &group;
}

void ggPlanetContinent::LeaveGroup()
{
    ggPlanetContinentGroup* group = m_pGroup;
    if (!group)
        return;
    m_pGroup = nullptr;
    oxVector<ggPlanetContinent*>& members = group->m_vMembers;
    for (auto it = members.begin(); it != members.end(); ++it)
        if (*it == this)
        {
            members.erase(it);
            break;
        }
    // A group keeps at least two members: the last one leaves too and the group goes.
    if (members.size() <= 1)
    {
        // The remaining member's pointer is cleared before the group is deleted, so it does not
        // point to freed memory.
        for (ggPlanetContinent* last : members)
            last->m_pGroup = nullptr;
        members.clear();
        OX_DELETE(group);
    }
}
