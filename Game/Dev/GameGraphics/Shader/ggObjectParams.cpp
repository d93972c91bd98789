// The per-object parameters: values of the object being drawn and of the camera.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Effect.h"
#include "ParamFactory.h"
#include "ggParams.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "sgRenderContext.h"
#include "tfEffects11.h"

using namespace WrapperDx11;

namespace
{
// The w of 0 marks a direction: a matrix with a translation turns it but does not move it.
P4f ggDirection(const P3f& v)
{
    const P3f n = v.GetNormalized();
    return P4f(n, 0.f);
}
} // namespace

// A skipped context returns before any write, so the effect variable keeps its last value. A null
// context, or one that is not an sgRenderContext, still reaches Write with null pointers, so each
// Write must cope with a missing object and box.
void ggObjectParam::Apply(Effect& effect, ShaderDx11::Shader*, const mgRenderContext* context)
{
    if (m_bSkipsKind8 && context && context->m_uPassNumber == ggSkippedContextKind)
        return;
    const auto* scene = dynamic_cast<const sgRenderContext*>(context);
    Write(effect, scene ? scene->m_pRenderValues : nullptr, scene ? scene->m_pBox : nullptr);
}

const char* ggParams::FindAnnotation(const oxVString& annotations, const char* key)
{
    return key ? ShaderDx11::ParamFactory::GetAnnotation(annotations, key) : nullptr;
}

// The lookup by name is done once per effect object and its outcome kept, including a null for a
// variable the effect lacks. The IsValid test is needed because the effects library answers an
// unknown name with an invalid object, not with null.
ID3DX11EffectVariable* ggCompanionVariable::Get(Effect& effect)
{
    ID3DX11Effect* fx = effect.GetFX();
    if (fx != m_pLookedUpIn)
    {
        m_pLookedUpIn = fx;
        ID3DX11EffectVariable* variable = effect.GetVariableByNameChecked(m_szName);
        m_pVariable = variable && variable->IsValid() ? variable : nullptr;
    }
    return m_pVariable;
}

void ggParamAlphaValue::Write(Effect& effect, const sgRenderValues* object, const mmAABB*)
{
    // Two alphas multiply, so 0.5 and 0.5 give 0.25 and a threshold of 50; without an object the
    // values are 1 and 200.
    const f32 alpha = object ? object->m_fAlphaFirst * object->m_fAlphaSecond : 1.f;
    effect.SetFloat(m_pVariable, alpha);
    if (ID3DX11EffectVariable* threshold = m_Threshold.Get(effect))
        effect.SetFloat(threshold, alpha * 200.f);
}

// Reads "r,g,b" or "r,g,b,a" in decimal. "10,20,30,40" gives alpha 40, while "10 20 30 40" stops
// before the fourth number and keeps alpha 255. Only one separator is skipped, so "10, 20,30" ends
// at the blank with one value; fewer than three values give 0, 0, 0, 0.
mgColor ggParamHighlight::ParseDefault(const char* text)
{
    u32 values[4] = {0, 0, 0, 255};
    u32 count = 0;
    const char* p = text ? text : "";
    while (count < 4 && *p)
    {
        // The alpha only follows a comma.
        if (count == 3 && p[-1] != ',')
            break;
        // Tested before strtoul, which would otherwise accept leading blanks and a sign.
        if (!std::isdigit((unsigned char)*p))
            break;
        char* end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 10);
        // Clamped before narrowing, so 300 becomes 255 and not 44; a number too long for strtoul
        // saturates and ends at 255 too.
        values[count++] = (u32)std::min<unsigned long>(value, 255ul);
        p = end;
        if (!*p)
            break;
        ++p; // one separator of any kind
    }
    if (count < 3)
        return mgColor(0, 0, 0, 0);
    return mgColor((u8)values[0], (u8)values[1], (u8)values[2], (u8)values[3]);
}

// The annotation is parsed once, at creation; without a "Default" the colour is all zero, alpha
// included.
ggParamHighlight::ggParamHighlight(const ggParamArgs& args)
    : ggObjectParam(true)
    , m_Default(ParseDefault(ggParams::FindAnnotation(args.m_Annotations, "Default")))
{}

void ggParamHighlight::Write(Effect& effect, const sgRenderValues* object, const mmAABB*)
{
    const mgColor& colour = object && object->m_bHighlight ? object->m_HighlightColor : m_Default;
    effect.SetVector(m_pVariable, ggColorToVector(colour));
}

void ggParamDirtIntensity::Write(Effect& effect, const sgRenderValues* object, const mmAABB*)
{
    effect.SetFloat(m_pVariable, object && object->m_bDirt ? object->m_fDirtIntensity : 0.f);
}

void ggParamBuildingConstructionOffset::Write(Effect& effect, const sgRenderValues* object, const mmAABB*)
{
    effect.SetFloat(m_pVariable, object && object->IsOfType(3) ? object->m_fConstructionOffset : 1000.f);
}

void ggParamBillboardingOffsets::Write(Effect& effect, const sgRenderValues*, const mmAABB*)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    const mmMatrix44& view = engine->GetViewMatrix();
    // Elements 0, 4, 8 and 1, 5, 9 are the camera's right and up axes in world space, as the
    // inverse of a rotation is its transpose. With an identity view the first corner is (-0.707,
    // 0.707, 0), and each offset has length 1.
    const P3f r(view.m[0], view.m[4], view.m[8]);
    const P3f u(view.m[1], view.m[5], view.m[9]);
    const P4f corners[4] = {ggDirection(u - r), ggDirection(-u - r), ggDirection(r - u), ggDirection(u + r)};
    effect.SetVectorArray("BillboardingOffsets", &corners[0].x, 4);
}

void ggParamBillboardingVerticalOffsets::Write(Effect& effect, const sgRenderValues*, const mmAABB*)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    const mmMatrix44& m = engine->GetInvViewMatrix();
    // Dropping z flattens the view direction onto the ground plane, so the quad stays upright when
    // the camera tilts. For side (1,0,0) and forward (0,1,0), y comes out as (0,0,1) and x as
    // (1,0,0).
    const P3f forward = P3f(m.m[8], m.m[9], 0.f).GetNormalized();
    const P3f side(m.m[0], m.m[1], m.m[2]);
    const P3f y = P3f::Cross(side, forward).GetNormalized();
    const P3f x = P3f::Cross(forward, y).GetNormalized();
    effect.SetVector("BillboardingVerticalOffsetX", x);
    effect.SetVector("BillboardingVerticalOffsetY", y);
}

void ggParamViewportSize::Write(Effect& effect, const sgRenderValues*, const mmAABB*)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    const mgViewport& viewport = engine->GetViewport();
    effect.SetVector("ViewportSize", P2f(viewport.m_fWidth, viewport.m_fHeight));
}

void ggParamQuadCornerCoords::Write(Effect& effect, const sgRenderValues*, const mmAABB*)
{
    // The corner order is that of BillboardingOffsets: left top, left bottom, right bottom, right
    // top. Keep the two in step, so one corner index fits both arrays.
    static const P4f s_Corners[4] = {P4f(-1.f, 1.f, 0.f, 0.f), P4f(-1.f, -1.f, 0.f, 0.f), P4f(1.f, -1.f, 0.f, 0.f),
                                     P4f(1.f, 1.f, 0.f, 0.f)};
    effect.SetVectorArray("QuadCornerCoords", &s_Corners[0].x, 4);
}

void ggParamObjectZRange::Write(Effect& effect, const sgRenderValues*, const mmAABB* box)
{
    effect.SetVector(m_pVariable, box ? P4f(box->p0.z, box->p1.z, 0.f, 0.f) : P4f(0.f, 0.f, 0.f, 0.f));
}
