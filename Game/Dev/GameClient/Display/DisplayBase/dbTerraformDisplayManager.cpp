/*
 * Gathers coloured boxes in one box renderer that this manager creates and deletes. Each AddBox
 * overload turns its arguments into a transform, a size per axis and a colour for that renderer.
 * Draw renders what was gathered and then flushes it, so a box has to be added again for each
 * frame that shows it.
 */
#include "dbTerraformDisplayManager.h"

#include <cmath>

#include "dgBoxRenderer.h"
#include "ggManager.h"
#include "mmMatrix44.h"
#include "mpColor.h"
#include "oxMem.h"

namespace
{
mmMatrix44 Placed(const P3f& position, const P2f& direction)
{
    mmMatrix44 transform(true);
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero or broken direction keeps the box unturned.
    if (length > 0.f && std::isfinite(length))
    {
        // Dividing by the length keeps both axes at unit size, so a longer direction doesn't
        // enlarge the box: (3, 4) gives the x axis (0.6, 0.8, 0) and the y axis (-0.8, 0.6, 0).
        const P2f d(direction.x / length, direction.y / length);
        transform.SetAxisX(P3f(d.x, d.y, 0.f));
        transform.SetAxisY(P3f(-d.y, d.x, 0.f));
        transform.SetAxisZ(P3f(0.f, 0.f, 1.f));
    }
    transform.SetTranslation(position);
    return transform;
}
} // namespace

dbTerraformDisplayManager::dbTerraformDisplayManager()
{
    m_sName = "dbTerraformDisplayManager";
    m_pRenderer = OX_NEW(2) dgBoxRenderer(k_szEffect);
    m_pRenderer->SetOrdering(k_iOrdering);
    m_pRenderer->SetTechnique(k_szTechnique);
}

dbTerraformDisplayManager::~dbTerraformDisplayManager()
{
    OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
}

void dbTerraformDisplayManager::AddBox(const P3f& position, f32 size, const mgColor& colour)
{
    AddBox(position, P3f(size, size, size), colour);
}

void dbTerraformDisplayManager::AddBox(const P3f& position, const P3f& size, const mgColor& colour)
{
    mmMatrix44 transform(true);
    transform.SetTranslation(position);
    m_pRenderer->AddBox(transform, size, colour);
}

void dbTerraformDisplayManager::AddBox(const mmMatrix44& transform, const P3f& scale, const mgColor& colour)
{
    m_pRenderer->AddBox(transform, scale, colour);
}

void dbTerraformDisplayManager::AddBox(const P3f& position, const P2f& direction, f32 size, const mgColor& colour)
{
    m_pRenderer->AddBox(Placed(position, direction), P3f(size, size, size), colour);
}

void dbTerraformDisplayManager::AddBox(const P3f& position, const P2f& direction, const P3f& size,
                                       const mgColor& colour)
{
    m_pRenderer->AddBox(Placed(position, direction), size, colour);
}

void dbTerraformDisplayManager::Draw(const mgRenderContext* context)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (graphics && graphics->GetCullContext().m_bConstructionSites)
    {
        m_pRenderer->SetTechnique(k_szTechniqueNoZTest);
        m_pRenderer->Draw(context);
    }
    // Needed on every call: the pass above leaves its own technique set in the shared renderer.
    // The flush waits until after this draw because both passes show the same boxes.
    m_pRenderer->SetTechnique(k_szTechnique);
    m_pRenderer->Draw(context);
    m_pRenderer->Flush();
}
