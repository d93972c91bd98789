/*
 * Turns bus line numbers at a world position into textured quads gathered in one batch. AddIcon
 * and AddIcons check each number, create the shader on first use, then go through DrawBackground
 * and DrawNumber, which both end in AddQuad, where the atlas cell becomes a texture rectangle.
 * Init has to run first: without a batch renderer the adding calls leave nothing behind. Render
 * hands the camera and texture to the effect, draws whatever was added since the last call and
 * empties the batch, so badges must be added again for each frame.
 */
#include "diBusIconManager.h"

#include <algorithm>
#include <cmath>

#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "mgTextureCtrl.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "taNamedAtlas.h"

namespace
{
constexpr s32 k_iBackgroundCell = 10;
// Records of one chunk: a stop of several lines fills a few dozen.
constexpr s32 k_iChunkCapacity = 256;
} // namespace

// Corners run left-top, left-bottom, right-bottom, right-top, and dgGetRectCorner is asked with
// the same index, so position and texture stay paired. A size of 40 by 20 gives (-20, 10), (-20,
// -10), (20, -10) and (20, 10).
void diSetBalloonQuad(dgBalloonQuad& quad, const P3f& position, const P2f& size, const P2f& offset,
                      const mgColor& colour, f32 u0, f32 v0, f32 u1, f32 v1)
{
    const dgTexRect rect{u0, v0, u1, v1};
    static constexpr f32 k_aSideX[4] = {-1.f, -1.f, 1.f, 1.f};
    static constexpr f32 k_aSideY[4] = {1.f, -1.f, -1.f, 1.f};
    for (s32 corner = 0; corner < 4; ++corner)
    {
        dgBalloonVertex vertex;
        vertex.m_Position = position;
        vertex.m_Color = colour;
        vertex.m_TexCoord0 = dgGetRectCorner(rect, corner);
        vertex.m_TexCoord1 = P2f(k_aSideX[corner] * size.x * 0.5f, k_aSideY[corner] * size.y * 0.5f);
        vertex.m_TexCoord2 = offset;
        quad.SetCorner(corner, vertex);
    }
}

diBusIconManager::diBusIconManager() { m_sName = "diBusIconManager"; }

diBusIconManager::~diBusIconManager()
{
    m_pTexture.reset();
    OX_DELETE(m_pBatchRenderer);
    OX_DELETE(m_pAtlas);
    m_pShader.reset();
}

bool diBusIconManager::Init()
{
    if (!m_pAtlas)
        m_pAtlas = OX_NEW(0) taNamedAtlas();
    // A repeated Init keeps the existing atlas object and reads the file into it again.
    m_pAtlas->Load(s_szAtlasPath);
    if (!m_pBatchRenderer)
    {
        m_pBatchRenderer = OX_NEW(0) diBusIconBatchRenderer();
        m_pBatchRenderer->SetChunkCapacity(k_iChunkCapacity);
        m_pBatchRenderer->SetTechniqueName("t0");
    }
    // Exit leaves m_pShader alone, so a renderer made by a later Init gets its shader here; the
    // adding calls run LoadShader only while that pointer is null.
    m_pBatchRenderer->SetShader(m_pShader);
    return true;
}

bool diBusIconManager::Exit()
{
    OX_DELETE(m_pBatchRenderer);
    // The destructor deletes the same pointers, so they must be null after Exit; the null also
    // makes AddQuad and Render return early.
    m_pBatchRenderer = nullptr;
    OX_DELETE(m_pAtlas);
    m_pAtlas = nullptr;
    return true;
}

void diBusIconManager::LoadShader()
{
    if (!m_pShader)
    {
        // The deleter pairs OX_DELETE with OX_NEW, where the default one would use plain delete.
        // The pointer is set with or without an engine, so the adding calls come here once.
        m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        // Without an engine to compile it the shader stays empty and nothing draws.
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetEffectFactory())
        {
            m_pShader->Create(oxString("Balloon"), oxString(), false);
            if (engine->GetTextureCtrl())
                m_pTexture = engine->GetTextureCtrl()->LoadTexture(oxString(s_szTexturePath), 1);
        }
    }
    if (m_pBatchRenderer)
    {
        m_szTextureParam = "tIconBus";
        m_pBatchRenderer->SetShader(m_pShader);
    }
}

// A rejected number, such as 1000 or -2, is logged and costs the whole badge, not just its digits.
bool diBusIconManager::IsShownNumber(s32 number)
{
    if (number == -1 || (number >= 0 && number <= k_iMaxLineNumber))
        return true;
    OX_ERROR("DISPLAY", "[diBusIconManager] Bus line number %d cannot be shown (0 to %d)", number, k_iMaxLineNumber);
    return false;
}

void diBusIconManager::AddQuad(const P3f& position, const P2f& size, const P2f& offset, const mgColor& colour, s32 cell,
                               bool widen)
{
    // An index the atlas does not hold drops this quad alone; the other quads of the badge are
    // still added.
    if (!m_pBatchRenderer || !m_pAtlas || !m_pAtlas->IsValidIndex(cell))
        return;
    taTextureRect rect = m_pAtlas->GetTextureRect(cell);
    // Doubling the rectangle to the right and downwards takes in the neighbouring cells: a left of
    // 0.25 and a right of 0.5 become 0.25 and 0.75.
    if (widen)
    {
        rect.m_fRight += rect.m_fRight - rect.m_fLeft;
        rect.m_fBottom += rect.m_fBottom - rect.m_fTop;
    }
    // Draw may give no quad, in which case this one is skipped.
    if (dgBalloonQuad* quad = m_pBatchRenderer->Draw())
        diSetBalloonQuad(*quad, position, size, offset, colour, rect.m_fLeft, rect.m_fTop, rect.m_fRight,
                         rect.m_fBottom);
}

void diBusIconManager::DrawBackground(const P3f& position, const mgColor& colour, const P2f& size, const P2f& offset)
{
    AddQuad(position, size, offset, colour, k_iBackgroundCell, true);
}

void diBusIconManager::DrawNumber(const P3f& position, s32 _iBusLineNumber, const mgColor& colour, const P2f& size,
                                  const P2f& offset)
{
    // With -1 the badge stays a bare background.
    if (_iBusLineNumber == -1 || !IsShownNumber(_iBusLineNumber))
        return;
    OX_ASSERT_TEXT(_iBusLineNumber > 0, "DISPLAY", "_iBusLineNumber > 0",
                   "[diBusIconManager] Bus Line number must be > 0");
    s32 digits[3] = {0, 0, 0};
    s32 count = 0;
    u32 rest = (u32)_iBusLineNumber;
    // Digits come out lowest first: 407 fills the array with 7, 0, 4. The body runs at least once,
    // so count is never 0 when it divides below, and the bound of 3 matches the array and
    // k_iMaxLineNumber.
    do
    {
        digits[count++] = (s32)(rest % 10u);
        rest /= 10u;
    } while (rest != 0 && count < 3);
    // Longer numbers shrink to fit the badge: one digit keeps scale 1, two get 0.75 and three get
    // 0.5, so the row is at most 1.5 times size.x wide.
    const f32 scale = std::min(1.5f / (f32)count, 1.0f);
    const P2f digitSize(size.x * scale, size.y * scale);
    for (s32 j = 0; j < count; ++j)
    {
        const f32 shift = digitSize.x * ((f32)(count - 1) * 0.5f - (f32)j);
        AddQuad(position, digitSize, P2f(offset.x + shift, offset.y), colour, digits[count - 1 - j], false);
    }
}

void diBusIconManager::AddIcon(const P3f& position, s32 busLineNumber, const mgColor& colour, const P2f& size)
{
    // Checked before anything is added, so a refused number leaves no empty background behind.
    if (!IsShownNumber(busLineNumber))
        return;
    if (!m_pShader)
        LoadShader();
    if (!m_pBatchRenderer)
        return;
    // The background enters the batch ahead of the digits that have to appear over it.
    DrawBackground(position, colour, size, P2f(0.f, 0.f));
    DrawNumber(position, busLineNumber, mgColor(255, 255, 255, 255), size, P2f(0.f, 0.f));
}

void diBusIconManager::AddIcons(const P3f& position, const oxVector<s32>& _vBusLineNumber,
                                const oxVector<mgColor>& _vColorIcon, const P2f& size)
{
    OX_ASSERT_TEXT(_vBusLineNumber.size() == _vColorIcon.size(), "DISPLAY",
                   "_vBusLineNumber.size() == _vColorIcon.size()",
                   "[diBusIconManager::AddIcons] Sizes of Vectors are differents !");
    // An empty list must leave here: last would be -1 below, and its square root is not a number.
    const s32 count = (s32)_vBusLineNumber.size();
    if (count == 0)
        return;
    if (!m_pShader)
        LoadShader();
    if (!m_pBatchRenderer)
        return;
    const s32 last = count - 1;
    // One badge would give no column at all: it stands alone in one.
    const s32 columns = std::max(1, (s32)std::ceil(std::sqrt((f32)last)));
    const f32 half = (f32)(columns - 1) * 0.5f;
    // Runs from the last badge to the first, so the first line's quads are added after all the
    // others.
    for (s32 b = last; b >= 0; --b)
    {
        const s32 number = _vBusLineNumber[(size_t)b];
        // The place comes from b and not from a running counter, so a skipped number leaves a gap
        // in the grid and the other badges do not move.
        if (!IsShownNumber(number))
            continue;
        const s32 column = b % columns, row = b / columns;
        // Places are two badge sizes apart. Columns are centred on the stop, while row 0 stays at
        // its height: with 2 columns, half is 0.5 and the x offsets are -size.x and +size.x.
        const P2f offset(size.x * 2.f * ((f32)column - half), size.y * 2.f * (f32)row);
        // A colour missing from a shorter list: the badge keeps white.
        const mgColor colour = (size_t)b < _vColorIcon.size() ? _vColorIcon[(size_t)b] : mgColor(255, 255, 255, 255);
        DrawBackground(position, colour, size, offset);
        DrawNumber(position, number, mgColor(255, 255, 255, 255), size, offset);
    }
}

void diBusIconManager::Render(const mgRenderContext* context)
{
    if (!m_pBatchRenderer)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr; effect && engine)
    {
        const mgViewport& viewport = engine->GetViewport();
        effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
        effect->SetVector("ScreenSize", P2f(viewport.m_fWidth, viewport.m_fHeight));
        if (m_szTextureParam && m_pTexture)
            effect->SetTexture(m_szTextureParam, m_pTexture);
    }
    m_pBatchRenderer->Render(context);
    // Done even when no effect or engine was found, otherwise the quads would pile up from frame
    // to frame.
    m_pBatchRenderer->Reset();
}
