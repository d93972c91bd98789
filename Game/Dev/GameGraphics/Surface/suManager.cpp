/*
 * Keeps the list of surface material records and hands out the indices under which the geometry
 * manager files its buffers. A registration walks the records in order and asks the geometry
 * manager how full each one of equal look is, and appends a new record only when none has room.
 * Clear empties geometry and records together.
 */
#include "suManager.h"

#include "oxLog.h"
#include "oxMem.h"
#include "suGeometryManager.h"
#include "suRenderManager.h"
#include "suTesselationManager.h"

namespace
{
suManager* s_pSuManager = nullptr;

bool SameColour(const mgColor& a, const mgColor& b) { return a.GetARGB() == b.GetARGB(); }
} // namespace

// Textures are compared by pointer, so two separate texture objects with the same image are
// different looks. DrawsBefore in the render manager sorts by the same fields; a field added here
// belongs there too, or equal states no longer follow each other.
bool suMaterial::SameLook(const suMaterial& o) const
{
    return m_uTechnique == o.m_uTechnique && m_DetailDistances == o.m_DetailDistances && m_pDiffuse == o.m_pDiffuse &&
           m_pDetail == o.m_pDetail && m_Rotation == o.m_Rotation && m_fNormalMapIntensity == o.m_fNormalMapIntensity &&
           SameColour(m_HighlightColor, o.m_HighlightColor);
}

suManager::suManager()
{
    OX_ASSERT_TEXT(s_pSuManager == nullptr, "Surface", "( ms_pInstance == NULL)", "[suManager] already instanciated.");
    s_pSuManager = this;
    m_pRender = oxRefPtr<suRenderManager>(OX_NEW(2) suRenderManager());
    m_pGeometry = oxRefPtr<suGeometryManager>(OX_NEW(2) suGeometryManager());
    m_pTesselation = oxRefPtr<suTesselationManager>(OX_NEW(2) suTesselationManager());
}

suManager::~suManager()
{
    // Clear works through the geometry manager, so it has to run before that pointer is dropped.
    Clear();
    m_pTesselation = nullptr;
    m_pGeometry = nullptr;
    m_pRender = nullptr;
    if (s_pSuManager == this)
        s_pSuManager = nullptr;
}

suManager* suManager::s_GetInstance() { return s_pSuManager; }

void suManager::Init()
{
    m_pGeometry->CreateDeclaration();
    m_pRender->Init();
}

u32 suManager::RegisterMaterial(u32 technique, const P4f& detailDistances, const WrapperDx11::TexturePtr& diffuse,
                                const WrapperDx11::TexturePtr& detail, f32 normalMapIntensity, const P4f& rotation,
                                const mgColor& highlight, u32 vertexCount)
{
    suMaterial look;
    look.m_uTechnique = technique;
    look.m_DetailDistances = detailDistances;
    look.m_pDiffuse = diffuse;
    look.m_pDetail = detail;
    look.m_fNormalMapIntensity = normalMapIntensity;
    look.m_Rotation = rotation;
    look.m_HighlightColor = highlight;
    return RegisterMaterial(look, vertexCount);
}

// Nothing is reserved here. With 65000 vertices in a record's buffers, 535 more still fit (65535
// in all), while 536 make the search go on.
u32 suManager::RegisterMaterial(const suMaterial& look, u32 vertexCount)
{
    // A record takes the surface while its 16-bit indices can still address every vertex.
    for (const std::unique_ptr<suMaterial>& record : m_vMaterials)
        if (record->SameLook(look) && m_pGeometry->GetVertexCount(record->m_uIndex) + vertexCount <= k_uMaxVertices)
            return record->m_uIndex;
    std::unique_ptr<suMaterial> record = std::make_unique<suMaterial>(look);
    // The index is the position in the list, which GetMaterial relies on, so records must not be
    // reordered or erased singly.
    record->m_uIndex = (u32)m_vMaterials.size();
    m_vMaterials.push_back(std::move(record));
    return m_vMaterials.back()->m_uIndex;
}

suMaterial* suManager::GetMaterial(s32 index) const
{
    return index >= 0 && (size_t)index < m_vMaterials.size() ? m_vMaterials[(size_t)index].get() : nullptr;
}

void suManager::Clear()
{
    if (m_pGeometry)
        m_pGeometry->Release();
    // Numbering restarts at 0 afterwards; an index kept from before may name another record or
    // none.
    m_vMaterials.clear();
}

ggMemberPtr suMember::s_Make() { return ggMemberPtr(OX_NEW(2) suMember()); }

suMember::suMember() : m_pManager(OX_NEW(2) suManager()) {}

void suMember::Init(ggManager&) { m_pManager->Init(); }

void suMember::Reset() { m_pManager->Clear(); }

void suMember::Exit() { m_pManager->Clear(); }
