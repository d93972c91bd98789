/*
 * Turns a tree's placement and its LOD value into the numbers the tree shaders take. SetTransform
 * splits a matrix into position, scale and heading, and SetRotation stores the heading with its
 * sine and cosine. SetLodValue asks the model's run time for levels and alpha-test values, which
 * SetInstanceParams later writes to the effect just before a draw. The bounding queries pass on
 * the model's own box and sphere, or zeros without a model.
 */
#include "stTreeInstance.h"

#include <algorithm>
#include <cmath>

#include "Effect.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "oxLog.h"

namespace
{
constexpr f32 k_TwoPi = 6.28318530717959f;
}

stTreeInstance::stTreeInstance(const stBaseTreePtr& tree) : m_pBaseTree(tree) { SetLodValue(-1.f); }

stTreeInstance::~stTreeInstance() = default;

void stTreeInstance::SetRotation(f32 angle)
{
    // std::fmod keeps the sign of the angle, so one turn is added to the remainder: -7 leaves
    // about -0.717 and becomes about 5.566. Angles of 0 and above are stored as given.
    if (angle < 0.f)
        angle = std::fmod(angle, k_TwoPi) + k_TwoPi;
    m_fRotation = angle;
    const f32 s = std::sin(angle), c = std::cos(angle);
    m_afRotationTrig[0] = s;
    m_afRotationTrig[1] = c;
    m_afRotationTrig[2] = -s;
    m_afRotationTrig[3] = 0.f;
}

void stTreeInstance::SetTransform(const mmMatrix44& matrix)
{
    P3f scale, position;
    mmQuat rotation;
    matrix.Decompose(scale, rotation, position);
    // Rounding can leave w slightly outside [-1, 1], where acos would return NaN.
    f32 theta = 2.f * std::acos(std::clamp(rotation.w, -1.f, 1.f));
    // A turn about -z is the same as the rest of the full turn about +z. With w and z both 0.7071,
    // theta is pi/2, and the negation below makes SetRotation store 3 pi/2.
    if (rotation.z < 0.f)
        theta = k_TwoPi - theta;
    SetRotation(-theta);
    m_fScale = scale.z;
    m_Position = position;
}

void stTreeInstance::SetLodValue(f32 value)
{
    m_fLodValue = value;
    const stBaseTree* tree = m_pBaseTree.get();
    // At 0 or below, a model with a billboard needs no levels from the run time. The branch, frond
    // and leaf levels keep their last values.
    if (value <= 0.f && tree && tree->HasBillboard())
    {
        m_uFlags |= E_FLAG_BILLBOARD_VISIBLE;
        m_fBillboardFade = 1.f;
        return;
    }
    CSpeedTreeRT* runtime = tree ? tree->GetSpeedTree() : nullptr;
    if (!runtime)
        return;
    CSpeedTreeRT::SLodValues v;
    runtime->GetLodValues(v, value);
    OX_ASSERT_TEXT(v.m_nBranchLodLevel > -1, "CORE", "m_nBranchLodLevel > -1", "[stTreeInstance] no branch level");
    OX_ASSERT_TEXT(v.m_nFrondLodLevel > -1, "CORE", "m_nFrondLodLevel > -1", "[stTreeInstance] no frond level");
    m_iBranchLodLevel = (s8)v.m_nBranchLodLevel;
    m_fBranchAlpha = v.m_fBranchAlphaTestValue;
    m_iFrondLodLevel = (s8)v.m_nFrondLodLevel;
    m_fFrondAlpha = v.m_fFrondAlphaTestValue;
    // Two leaf levels can be drawn at once. A negative level marks its slot unused, and
    // DrawGeometry then passes over it.
    for (u32 slot = 0; slot < 2; ++slot)
    {
        if (v.m_anLeafLodLevels[slot] < 0)
            m_auLeafLodLevel[slot] = E_LEAF_NONE;
        else
        {
            m_auLeafLodLevel[slot] = (u8)v.m_anLeafLodLevels[slot];
            m_afLeafAlpha[slot] = v.m_afLeafAlphaTestValues[slot];
        }
    }
    m_fBillboardFade = v.m_fBillboardFadeOut;
    if (v.m_fBillboardFadeOut > 0.f)
        m_uFlags |= E_FLAG_BILLBOARD_VISIBLE;
    else
        m_uFlags &= (u8)~E_FLAG_BILLBOARD_VISIBLE;
}

void stTreeInstance::SetInstanceParams(WrapperDx11::Effect& effect, stEGeometry kind, u32 leafSlot) const
{
    const bool leaves = kind == stEGeometry_LEAF_CARDS || kind == stEGeometry_LEAF_MESHES;
    f32 alpha = 0.f;
    // Leaf slot 1 changes only the alpha test; placement, rotation and wind offset stay as the
    // effect last received them.
    if (leaves && leafSlot == 1)
        alpha = m_afLeafAlpha[1];
    else
    {
        effect.SetVector("g_vTreePosScale", P4f(m_Position.x, m_Position.y, m_Position.z, m_fScale));
        effect.SetVector("g_vTreeRotationTrig",
                         P4f(m_afRotationTrig[0], m_afRotationTrig[1], m_afRotationTrig[2], m_afRotationTrig[3]));
        effect.SetFloat("g_fWindMatrixOffset", m_fWindMatrixOffset);
        const stBaseTree* tree = m_pBaseTree.get();
        if (kind == stEGeometry_BRANCHES)
        {
            effect.SetVector("g_vBranchLodValues", P2f(m_fLodValue, tree ? tree->GetBranchFadeValue() : 0.2f));
            alpha = m_fBranchAlpha;
        }
        else if (kind == stEGeometry_FRONDS)
        {
            effect.SetVector("g_vBranchLodValues", P2f(m_fLodValue, tree ? tree->GetFrondFadeValue() : 0.2f));
            alpha = m_fFrondAlpha;
        }
        else
            alpha = m_afLeafAlpha[leafSlot & 1];
    }
    // The stored values run up to 255 while the shader takes a fraction: 84 becomes about 0.329.
    effect.SetFloat("g_fAlphaTest", alpha / 255.f);
    effect.CommitChanges();
}

void stTreeInstance::ChangeBaseTree(const stBaseTreePtr& tree)
{
    if (!tree || (m_pBaseTree && m_pBaseTree->GetPath() == tree->GetPath()))
        return;
    m_pBaseTree = tree;
}

const f32* stTreeInstance::GetTreeBoundingBox() const
{
    // Static, so the pointer handed out stays valid after the call.
    static const f32 s_afNone[6] = {};
    return m_pBaseTree ? m_pBaseTree->GetBoundingBox() : s_afNone;
}

void stTreeInstance::GetTreeBoundingSphere(P3f& centre, f32& radius) const
{
    centre = m_pBaseTree ? m_pBaseTree->GetSphereCentre() : P3f();
    radius = m_pBaseTree ? m_pBaseTree->GetSphereRadius() : 0.f;
}
