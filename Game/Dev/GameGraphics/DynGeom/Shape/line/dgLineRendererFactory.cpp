/*
 * Makes line renderers and writes the quads they draw. CreateRenderer takes a material from a
 * cache keyed by effect and textures, builds a new shader from it and attaches the one index
 * buffer that all its renderers share. AddLineQuad works apart from that state: it only fills four
 * vertices the caller provides, in the corner order the index buffer expects.
 */
#include "dgLineRendererFactory.h"

#include "IndexBuffer.h"
#include "Shader.h"
#include "dgQuadHelpers.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdStdmat.h"

dgLineRendererFactory* dgLineRendererFactory::ms_pInstance = nullptr;

namespace
{
// Makes null and empty names equal, so both lead to the same key and the same cached material.
const char* Text(const char* name) { return name ? name : ""; }

void SetTextureSlot(shdStdmat& material, u32 slot, const char* name)
{
    boost::shared_ptr<shdTexture> texture(OX_NEW(2) shdTexture(), [](shdTexture* p) { OX_DELETE(p); });
    texture->m_FileName = name;
    texture->m_Name = name;
    material.m_aSlots[slot].m_pTexmap = texture;
}
} // namespace

dgLineRendererFactory::dgLineRendererFactory()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s",
                   "dgLineRendererFactory is a singleton");
    ms_pInstance = this;
    m_Materials.max_load_factor(1.0f);
}

dgLineRendererFactory::~dgLineRendererFactory()
{
    m_Materials.clear();
    m_pIndexBuffer.reset();
    // Destroying an instance that is no longer the current one leaves the current one registered.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

dgLineRendererFactory* dgLineRendererFactory::Create() { return OX_NEW(2) dgLineRendererFactory(); }

void dgLineRendererFactory::Destroy()
{
    if (dgLineRendererFactory* instance = ms_pInstance)
        OX_DELETE(instance);
}

std::string dgLineRendererFactory::s_MakeMaterialKey(const char* effect, const char* firstTexture,
                                                     const char* secondTexture)
{
    // Effect "A" with first texture "b" and no second gives "#A#b#"; the separators stay, so a
    // texture in the first slot and the same one in the second have different keys.
    std::string key = "#";
    key += Text(effect);
    key += "#";
    key += Text(firstTexture);
    key += "#";
    key += Text(secondTexture);
    return key;
}

boost::shared_ptr<shdStdmat> dgLineRendererFactory::GetMaterial(const char* effect, const char* firstTexture,
                                                                const char* secondTexture)
{
    const std::string key = s_MakeMaterialKey(effect, firstTexture, secondTexture);
    auto found = m_Materials.find(key);
    if (found != m_Materials.end())
        return found->second;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    // A failed creation is returned without being cached, so the next request tries again.
    if (!material)
        return material;
    material->m_Name = key.c_str();
    material->m_ShaderName = Text(effect);
    if (*Text(firstTexture))
        SetTextureSlot(*material, shdESlot_DIFFUSE, firstTexture);
    if (*Text(secondTexture))
        SetTextureSlot(*material, shdESlot_OPACITY, secondTexture);
    // Later requests with this key get this same object, so changing it changes what they receive
    // too.
    m_Materials.emplace(key, material);
    return material;
}

dgLineRenderer* dgLineRendererFactory::CreateRenderer(const char* effect, const char* technique,
                                                      const char* firstTexture, const char* secondTexture)
{
    boost::shared_ptr<shdStdmat> material = GetMaterial(effect, firstTexture, secondTexture);
    ShaderDx11::ShaderPtr shader(OX_NEW(2) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    if (material)
        shader->InitFromMaterial(material, oxString(), false, true);
    // Made on the first request and kept for later renderers. Indices are 16-bit and a quad has
    // four vertices, so the capacity can't pass 16384 quads.
    if (!m_pIndexBuffer)
    {
        u16 indices[6 * k_iChunkCapacity];
        dgFillQuadIndices(indices, (u32)k_iChunkCapacity);
        m_pIndexBuffer = WrapperDx11::IndexBuffer::s_Create(6 * k_iChunkCapacity, indices, false, false, false);
        if (!m_pIndexBuffer)
        {
            OX_ERROR("GAMEGRAPHICS", "dgLineRendererFactory: the line index buffer could not be made");
            // The renderer isn't allocated yet and the shader frees itself, so nothing is left
            // behind; the next call tries the buffer again.
            return nullptr;
        }
    }
    dgLineRenderer* renderer = OX_NEW(2) dgLineRenderer();
    renderer->SetShader(shader);
    renderer->SetTechniqueName(technique);
    // This capacity must not exceed the quads the index buffer was filled for, or a full chunk
    // would draw past its end.
    renderer->SetChunkCapacity(m_iChunkCapacity);
    renderer->SetIndexBuffer(m_pIndexBuffer);
    // The factory keeps no pointer to the renderer, so releasing it is up to the caller.
    return renderer;
}

void dgLineRendererFactory::AddLineQuad(dgLineVertex* vertices, const P3f& start, const P3f& end, f32 width,
                                        const mgColor& firstColor, const mgColor& secondColor, f32 offset,
                                        const dgTexRect& rect, const P3f& normal)
{
    mmMatrix44 frame;
    const f32 length = dgMakeLineFrame(start, end, normal, frame);
    // Moves the whole quad sideways along the frame's X axis: with a unit axis, offset 2 shifts
    // all four corners by 2 and leaves width and length unchanged.
    const P3f shift = frame.GetAxisX() * offset;
    for (s32 corner = 0; corner < 4; ++corner)
    {
        dgLineVertex& vertex = vertices[corner];
        vertex.m_Position = dgGetQuadCorner(frame, width, length, corner);
        if (offset != 0.f)
            vertex.m_Position = vertex.m_Position + shift;
        vertex.m_TexCoord = dgGetRectCorner(rect, corner);
        // Corners 0 and 3 lie at the end point, 1 and 2 at the start.
        vertex.m_Color = (corner == 0 || corner == 3) ? secondColor : firstColor;
        vertex.m_fLength = length;
    }
}
