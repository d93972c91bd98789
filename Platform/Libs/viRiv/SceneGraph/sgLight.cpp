// The light node: influence on a bounding sphere, luminance, target binding and its payload.
#include "sgLight.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmSphere.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphImage.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
bool IsFinite(const mmMatrix44& m)
{
    for (f32 v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The closed intervals [a - ra, a + ra] and [b - rb, b + rb] share a point on every axis.
bool IntervalsOverlap(const P3f& a, f32 ra, const P3f& b, f32 rb)
{
    for (u32 i = 0; i < 3; ++i)
        if (std::max(a[i] - ra, b[i] - rb) > std::min(a[i] + ra, b[i] + rb))
            return false;
    return true;
}

f32 Luma(const P3f& rgb) { return 0.5f * rgb.x + 0.3f * rgb.y + 0.2f * rgb.z; }

// Three lines of the given length along the axes, crossing at the point.
void LightMarker(mgShape3D& shapes, const P3f& at, f32 size, const mgColor& colour)
{
    const f32 h = size * 0.5f;
    shapes.DrawLine(at - P3f(h, 0.f, 0.f), at + P3f(h, 0.f, 0.f), colour);
    shapes.DrawLine(at - P3f(0.f, h, 0.f), at + P3f(0.f, h, 0.f), colour);
    shapes.DrawLine(at - P3f(0.f, 0.f, h), at + P3f(0.f, 0.f, h), colour);
}

// A light is drawn only for its debug shapes: it joins a traversal whose debug switch is on, as
// an opaque entry, and lets the walk go on below it.
bool LightCullHandler(const sgNodePtr&, void* param, sgAction&)
{
    sgCullContext* context = static_cast<sgCullContext*>(param);
    if (context && context->m_pTraversal && context->m_pTraversal->IsDebug())
        context->m_bAccepted = true;
    return true;
}

bool LightRenderHandler(const sgNodePtr& node, void* param, sgAction&)
{
    // Another kind may inherit the handler: only lights draw.
    if (param && node->IsClassCompatible(sgEObjectClassID_LIGHT))
        static_cast<sgLight&>(*node).DrawDebug(*static_cast<sgRenderContext*>(param));
    return true;
}
} // namespace

sgLight::sgLight() : m_pModel(OX_NEW(20) mgLight()) {}

sgLight::~sgLight()
{
    m_Target.m_pNode = sgNodePtr();
    m_pModel = oxRefPtr<mgLight>();
}

sgLightPtr sgLight::s_Create() { return sgLightPtr(OX_NEW(sgNodeAllocator) sgLight()); }

oxString& sgLight::GetTypeName(oxString& out) const
{
    out = "sgLight";
    return out;
}

const mgColor& sgLight::GetColor(u32 index) const
{
    return index == 0 ? m_pModel->m_Color : index == 1 ? m_pModel->m_SecondColor : m_pModel->m_ThirdColor;
}

void sgLight::SetColor(u32 index, const mgColor& color)
{
    (index == 0 ? m_pModel->m_Color : index == 1 ? m_pModel->m_SecondColor : m_pModel->m_ThirdColor) = color;
}

P3f sgLight::GetScaledColor(u32 index) const
{
    const mgColor& c = GetColor(index);
    const f32 k = m_pModel->m_fIntensity / 255.f;
    return P3f(c.r * k, c.g * k, c.b * k);
}

f32 sgLight::GetLuminance() const
{
    return std::max(Luma(GetScaledColor(0)), std::max(Luma(GetScaledColor(1)), Luma(GetScaledColor(2))));
}

void sgLight::SetTarget(const sgNodePtr& target) { m_Target.Set(target); }

void sgLight::ResolveReferences(sgGraphEngine& engine, const sgNodePtr& graph) { m_Target.Resolve(engine, graph); }

void sgLight::LoadFromFile(const char*)
{
    OX_ERROR_BUILD("SCENEGRAPH", "Deprecated.");
    m_pModel = oxRefPtr<mgLight>(OX_NEW(20) mgLight());
}

void sgLight::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, sgEObjectClassID_LIGHT, LightCullHandler);
    controller.SetHandler(sgEAction_RENDER, sgEObjectClassID_LIGHT, LightRenderHandler);
}

void sgLight::DrawDebug(sgRenderContext& context)
{
    if (!context.m_bDebug || context.GetPassMask() != 1)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    const P3f at = GetWorldPosition();
    LightMarker(*shapes, at, 10.f, mgColor(100, 16, 90, 255));
    if (m_Target.m_pNode)
    {
        const P3f target = m_Target.m_pNode->GetWorldPosition();
        const mgColor colour(250, 250, 64, 255);
        LightMarker(*shapes, target, 5.f, colour);
        shapes->DrawLine(at, target, colour);
    }
    else if (GetRange() < std::sqrt(FLT_MAX))
        shapes->DrawSphere(at, GetRange(), mgColor(200, 180, 16, 255));
}

f32 sgLight::GetInfluence(const mmSphere& sphere)
{
    const mmMatrix44& world = GetWorldMatrix();
    // A broken world matrix places the light nowhere: it reaches nothing.
    if (!IsFinite(world))
        return 0.f;
    mgLight& model = *m_pModel;
    const P3f p = world.GetTranslation();
    model.m_Position = p;
    const u32 type = model.m_uKind;
    if (type == TYPE_DIRECTIONAL)
    {
        P3f turned;
        mmMatrix44::TransformNormal(turned, world, m_Direction);
        model.m_Target = p + turned;
    }
    if (m_Target.m_pNode)
        model.m_Target = m_Target.m_pNode->GetWorldPosition();

    const P3f& m = sphere.center;
    const f32 r = sphere.radius;
    f32 distance = 1.f;
    if (type != TYPE_DIRECTIONAL && model.m_bAttenuationEnabled)
    {
        const f32 range = model.m_fAttenuationEnd;
        const f32 d = (m - p).Length();
        // A range of 0 or below lights nothing (and keeps the division below away from 0).
        if (!(range > 0.f) || d > range + r || !IntervalsOverlap(p, range, m, r))
            distance = 0.f;
        else
            distance = (range - std::clamp(d - r, 0.f, range)) / range;
    }
    if (!(distance >= 0.001f))
        return 0.f;

    f32 cone = 1.f;
    if (type == TYPE_SPOT || type == TYPE_TARGET_SPOT)
    {
        if (!sphere.Contains(p))
        {
            const f32 a = P3f::Dot((model.m_Target - p).GetNormalized(), (m - p).GetNormalized());
            const f32 lo = std::cos(model.m_fValueB * 0.5f);
            const f32 hi = std::cos(model.m_fValueA * 0.5f);
            // Equal cones (or a hotspot wider than the falloff) give a hard edge at the hotspot.
            if (hi <= lo)
                cone = a >= hi ? 1.f : 0.f;
            else
                cone = 1.f - (hi - std::clamp(a, lo, hi)) / (hi - lo);
        }
    }
    else if (type != TYPE_OMNI && type != TYPE_DIRECTIONAL)
        OX_ERROR_BUILD("SCENEGRAPH", "unknwon light type");
    return cone * distance * GetLuminance() + m_fInfluenceBias;
}

// ---- Stored form ----

bool sgLight::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsReading();
    if (!reading)
        m_Target.RefreshName();
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    NodeRecord record = GetNodeRecord();
    oxRefPtr<mgLight> model = reading ? oxRefPtr<mgLight>(OX_NEW(20) mgLight()) : m_pModel;
    P3f direction = m_Direction;
    f32 bias = m_fInfluenceBias;
    oxString targetName = m_Target.m_Name;
    bool ok = SerializeNodeRecord(stream, record) && model->Serialize(stream);
    ok = ok && direction.Serialize(stream) && stream.SerializeObject(bias) == 1;
    ok = ok && targetName.SerializeStr(stream);
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
    {
        OX_ERROR("SCENEGRAPH", "sgLight::Serialize: the light record is cut short or damaged");
        return false;
    }
    if (reading)
    {
        SetNodeRecord(record);
        m_pModel = model;
        m_Direction = direction;
        m_fInfluenceBias = bias;
        // Older writers kept the target only in the light model.
        m_Target.m_Name = targetName.IsEmpty() ? model->m_Name : targetName;
        m_Target.m_pNode = sgNodePtr();
    }
    return tag.IsValid();
}

bool sgLight::KeepStoredForm(sgGraphImage& image, u32& form) const
{
    if (typeid(*this) != typeid(sgLight) || !KeepNodeForm(image))
        return false;
    form = (u32)image.m_vLights.size();
    sgGraphImage::LightForm& kept = image.m_vLights.emplace_back();
    // Empty strings are kept without a buffer, so that copies of them take no memory (an empty
    // string reads and writes the same with or without one): the model's are set aside while
    // it is copied.
    mgLight& model = *m_pModel;
    oxString aside[2];
    oxString* const texts[2] = {&model.m_Name, &model.m_SecondName};
    for (u32 i = 0; i < 2; ++i)
        if (texts[i]->IsEmpty())
            std::swap(aside[i], *texts[i]);
    kept.m_Model = model;
    for (u32 i = 0; i < 2; ++i)
        if (aside[i].GetBuffer())
            std::swap(aside[i], *texts[i]);
    kept.m_Direction = m_Direction;
    kept.m_fInfluenceBias = m_fInfluenceBias;
    if (!m_Target.m_Name.IsEmpty())
        kept.m_TargetName = m_Target.m_Name;
    return true;
}

void sgLight::TakeStoredForm(const sgGraphImage& image, u32 entry)
{
    const sgGraphImage::LightForm& kept = image.m_vLights[image.m_vEntries[entry].m_uForm];
    TakeNodeForm(image, entry);
    // A read replaces the model the light was made with; one nobody else holds takes the kept
    // fields in place.
    if (m_pModel && m_pModel->GetRefCount() == 1)
        *m_pModel = kept.m_Model;
    else
        m_pModel = oxRefPtr<mgLight>(OX_NEW(20) mgLight(kept.m_Model));
    m_Direction = kept.m_Direction;
    m_fInfluenceBias = kept.m_fInfluenceBias;
    m_Target.m_Name = kept.m_TargetName;
    m_Target.m_pNode = sgNodePtr();
}
