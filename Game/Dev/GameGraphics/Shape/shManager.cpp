/*
 * Holds debug drawing back until the display is ready for it. AddAxes stores each request as a
 * closure with its own copies of the matrix, colours and length, and Flush runs those closures
 * against the engine's shapes. Strips instead stay in their map after DrawGradientStrips, until
 * they are cleared. Two file-level pointers track the current instance and the one s_Create owns.
 */
#include "shManager.h"

#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
shManager* ms_pInstance = nullptr;
// The instance s_Create made, the only one s_Destroy deletes.
shManager* ms_pCreated = nullptr;

mgShape3D* EngineShapes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetShape3D() : nullptr;
}
} // namespace

void shManager::s_Create()
{
    // The constructor itself sets ms_pInstance; only ownership is recorded here. With an instance
    // already in place ms_pCreated is left as it was.
    if (!ms_pInstance)
        ms_pCreated = OX_NEW(0) shManager();
}

void shManager::s_Destroy()
{
    if (ms_pCreated)
        OX_DELETE(ms_pCreated);
    ms_pCreated = nullptr;
}

shManager* shManager::s_GetInstance() { return ms_pInstance; }

shManager::shManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL",
                   "[shManager] already instanciated.");
    ms_pInstance = this;
}

shManager::~shManager()
{
    m_Strips.clear();
    m_vQueue.clear();
    // A newer instance may have taken the pointer over; destroying the older one has to leave that
    // registration alone.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
    if (ms_pCreated == this)
        ms_pCreated = nullptr;
}

void shManager::AddAxes(const mmMatrix44& matrix, const mgColor& colorX, const mgColor& colorY, const mgColor& colorZ)
{
    const f32 length = m_fAxisLength;
    m_vQueue.push_back([matrix, colorX, colorY, colorZ, length] {
        mgShape3D* shapes = EngineShapes();
        if (!shapes)
            return;
        const P3f origin = matrix.GetTranslation();
        shapes->DrawLine(origin, origin + matrix.GetAxisX() * length, colorX);
        shapes->DrawLine(origin, origin + matrix.GetAxisY() * length, colorY);
        shapes->DrawLine(origin, origin + matrix.GetAxisZ() * length, colorZ);
    });
}

void shManager::Flush()
{
    // A request may queue another; those wait for the next flush.
    oxVector<std::function<void()>> queue;
    // Swapping empties m_vQueue before the loop, as a push_back from inside a request could
    // invalidate the iterators of a vector being walked.
    queue.swap(m_vQueue);
    for (const std::function<void()>& request : queue)
        request();
}

void shManager::DrawGradientStrips()
{
    if (!m_bShowStrips || m_Strips.empty())
        return;
    mgShape3D* shapes = EngineShapes();
    if (!shapes)
        return;
    shapes->DrawTriangleBegin(kStripTechnique, kStripZBias);
    for (const auto& [color, strips] : m_Strips)
        for (const Strip& strip : strips)
            shapes->DrawPath(strip, color, kStripWidth);
    shapes->DrawTriangleEnd();
}
