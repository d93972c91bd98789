#include "dbRenderPassManager.h"

#include "oxLog.h"

namespace
{
struct PassRow
{
    const char* m_szName;
    u32 m_uMask;
    u32 m_uDirection;
};

const PassRow k_Passes[] = {
    {"PrepareRenderPass", 0x1000, 0},
    {"SimInfos", 0x400, 0},
    {"Opac", 0x1, 0},
    {"Alpha", 0x2, 1},
    {"Add", 0x4, 0},
    {"Osd", 0x2000, 1},
};
} // namespace

dbRenderPassManager::dbRenderPassManager() = default;

dbRenderPassManager::~dbRenderPassManager() = default;

bool dbRenderPassManager::Init() { return true; }

bool dbRenderPassManager::Exit() { return true; }

bool dbRenderPassManager::Setup(const cmIgniteContext&, ggManager* graphics, sgGraphEngine* engine,
                                dtTransportManager* transport)
{
    OX_ASSERT_TEXT(graphics, "CORE", "_pGameGraphicsManager", "NULL pointer!");
    OX_ASSERT_TEXT(engine, "CORE", "_pGraphEngine", "NULL pointer!");
    OX_ASSERT_TEXT(transport, "CORE", "_pTransportManager", "NULL pointer!");
    m_pEngine = engine;
    m_pGraphics = graphics;
    m_pTransport = transport;
    m_vPasses.clear();
    for (const PassRow& row : k_Passes)
        m_vPasses.push_back(sgRenderPass(row.m_szName, row.m_uMask, row.m_uDirection));
    return graphics && engine && transport;
}

void dbRenderPassManager::Cleanup()
{
    m_pEngine = nullptr;
    m_pGraphics = nullptr;
    m_pTransport = nullptr;
    m_pDrawnTraversal = nullptr;
    m_vPasses.clear();
}

void dbRenderPassManager::BeginFrame(dispContext&) {}

void dbRenderPassManager::EndFrame(dispContext&) {}

void dbRenderPassManager::Update(const cglTimeDesc&) {}
