/*
 * Fills a road mesh entry from explicit values, a linear layout entry or a binding to one. Each
 * route ends in Fill, which checks the model's length and derives both offsets; docking, texture
 * translation and revert flag are set only after it succeeds. The model is held as a plain pointer
 * and is not released here.
 */
#include "dtRoadMesh.h"

#include <cmath>
#include <limits>

#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"

MP_IMPLEMENT_PROPERTY_SET(dtPsRoadMesh)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dtPsRoadMesh, GetProperties)

void dtPsRoadMesh::s_FillPropertySet(mpPropertySet<dtPsRoadMesh>& set)
{
    // Only the offsets and docks are registered as properties; the model, texture translation and
    // revert flag are not.
    set.AddVariable("StartOffset", &dtPsRoadMesh::m_StartOffset, 0, "");
    set.AddVariable("EndOffset", &dtPsRoadMesh::m_EndOffset, 0, "");
    set.AddVariable("StartDock", &dtPsRoadMesh::m_eStartDock, 0, "");
    set.AddVariable("EndDock", &dtPsRoadMesh::m_eEndDock, 0, "");
}

namespace
{
constexpr const char* k_Module = "DisplayTransport";

f32 SnapOne(f32 c, f32 step)
{
    // Adding or subtracting a half before the cast, which cuts towards zero, rounds to the nearest
    // step: with a step of 0.01, 1.237 becomes 123.7 + 0.5, then 124, then 1.24, and -1.237
    // becomes -1.24. Zero takes the second branch and still gives 0.
    const double q = c > 0.0f ? (double)c / step + 0.5 : (double)c / step - 0.5;
    // A quotient outside the 32-bit range (or not a number) gives the most negative integer.
    const s32 n = (q >= -2147483648.0 && q < 2147483648.0) ? (s32)q : std::numeric_limits<s32>::min();
    return (f32)n * step;
}
} // namespace

void dtPsRoadMesh::Snap(P3f& point, f32 step)
{
    point.x = SnapOne(point.x, step);
    point.y = SnapOne(point.y, step);
    point.z = SnapOne(point.z, step);
}

bool dtPsRoadMesh::Fill(const P3f& position, dtPsRoadMeshModel* model)
{
    // Callers must have ruled out a null model. The pointer is stored before the length is
    // checked, so it stays set even when this returns false.
    m_pModel = model;
    // Instances divide by the model's length: a model of no length (or of a length that is not
    // a number) places nothing.
    if (!(model->GetLength() > 0.0f) || !std::isfinite(model->GetLength()))
    {
        OX_ERROR(k_Module, "[dtPsRoadMesh] Road mesh model <%s> has no length", model->GetModelPath().c_str());
        return false;
    }
    m_StartOffset = position;
    // Only the start is snapped; the end is measured from the snapped start so that the segment
    // keeps the model's length. A start x of 12.347 with length 10 gives 12.35 and 22.35.
    Snap(m_StartOffset, 0.01f);
    m_EndOffset = P3f(m_StartOffset.x + model->GetLength(), m_StartOffset.y, m_StartOffset.z);
    return true;
}

bool dtPsRoadMesh::Create(const P3f& position, bool revert, f32 textureTranslation, dtPsRoadMeshModel* model)
{
    // Stored before the null test, so a failed call with no model also clears the earlier one.
    m_pModel = model;
    if (!model)
    {
        OX_ERROR(k_Module, "[dtPsRoadMesh] Coulnd not create road mesh entry");
        return false;
    }
    if (!Fill(position, model))
        return false;
    m_eStartDock = m_eEndDock = sbEDockingPos_STRETCH;
    m_bRevert = revert;
    m_fTextureTranslation = textureTranslation;
    return true;
}

bool dtPsRoadMesh::FillFromLinear(const sltLayoutEntryLinear& linear, const P3f& position, bool binding)
{
    const oxString& path = linear.GetModel();
    if (path.IsEmpty())
    {
        OX_ERROR(k_Module, "[dtPsRoadMesh] Road mesh entry has no associated model");
        return false;
    }
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    // A missing manager is handled like a model that could not be obtained.
    dtPsRoadMeshModel* model = manager ? manager->GetOrCreateRoadMeshModel(path) : nullptr;
    if (!model)
    {
        if (binding)
            OX_ERROR(k_Module, "[dtPsRoadMesh] Counld not create road mesh entry <%s>", path.c_str());
        else
            OX_ERROR(k_Module, "[dtPsRoadMesh] Coulnd not create road mesh entry <%s>", path.c_str());
        return false;
    }
    if (!Fill(position, model))
        return false;
    m_eStartDock = m_eEndDock = linear.GetDocking();
    m_fTextureTranslation = linear.GetTextureTranslation();
    m_bRevert = linear.GetRevert();
    return true;
}

bool dtPsRoadMesh::CreateFromLayoutEntry(const sltLayoutEntry* entry)
{
    // The type test is what makes the static_cast below valid; a null or non-linear entry is
    // refused without a message.
    if (!entry || entry->GetType() != sltELayoutEntryType_LINEAR)
        return false;
    return FillFromLinear(static_cast<const sltLayoutEntryLinear&>(*entry), entry->GetPosition(), false);
}

bool dtPsRoadMesh::CreateFromObject(const sltLayoutEntryBinding* binding)
{
    const sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
    if (!entry || entry->GetType() != sltELayoutEntryType_LINEAR)
        return false;
    // Without an entity the binding answers its entry's transform in its layout's frame.
    const mmTransform placed = binding->GetPRS(nullptr, nullptr, nullptr, nullptr, 0);
    // Only the position of the transform is used, so the segment runs along +X whatever the
    // binding's rotation.
    return FillFromLinear(static_cast<const sltLayoutEntryLinear&>(*entry), placed.m_Position, true);
}
