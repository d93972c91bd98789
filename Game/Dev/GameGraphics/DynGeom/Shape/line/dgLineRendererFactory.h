#pragma once
// The maker of the renderers that draw lines as textured quads (the arrows' arcs, road path
// directions, route paths). It keeps one standard material per effect and pair of texture names,
// made on first use, and one index buffer of 50 quads shared by every renderer it makes; each
// request gets a new renderer, owned by the caller. It also writes the four vertices of one
// line quad.
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "dgLineQuad.h"
#include "dgTQuadGeometry.h"

class shdStdmat;
namespace WrapperDx11
{
class IndexBuffer;
}

class dgLineRendererFactory
{
public:
    static constexpr s32 k_iChunkCapacity = 50;

    // A second factory is the "ms_pInstance == NULL" assertion and becomes the instance.
    static dgLineRendererFactory* Create();
    static void Destroy();
    static dgLineRendererFactory* s_GetInstance() { return ms_pInstance; }

    dgLineRendererFactory();
    virtual ~dgLineRendererFactory();
    dgLineRendererFactory(const dgLineRendererFactory&) = delete;
    dgLineRendererFactory& operator=(const dgLineRendererFactory&) = delete;

    // A new renderer drawing with the material's shader and the technique (a text that must
    // outlive the renderer; null: the effect's current one), chunks of 50 quads and the shared
    // index buffer, made by the first request. Null when the index buffer cannot be made.
    dgLineRenderer* CreateRenderer(const char* effect, const char* technique, const char* firstTexture,
                                   const char* secondTexture);
    // The cached material of "#" effect "#" first texture "#" second texture: its shader name is
    // the effect, a first texture its diffuse map, a second one its opacity map (the second slot).
    boost::shared_ptr<shdStdmat> GetMaterial(const char* effect, const char* firstTexture, const char* secondTexture);
    static std::string s_MakeMaterialKey(const char* effect, const char* firstTexture, const char* secondTexture);

    // The four vertices of the quad of width W along the side axis s = d x normal and length L
    // from start to end (d the unit direction): 0 end negative side, 1 start negative side, 2 start
    // positive side, 3 end positive side, with the rectangle's corners 0 to 3, the second colour at
    // the end and the first at the start, and the length L; a non-zero offset moves the whole quad
    // by offset x s.
    static void AddLineQuad(dgLineVertex* vertices, const P3f& start, const P3f& end, f32 width,
                            const mgColor& firstColor, const mgColor& secondColor, f32 offset, const dgTexRect& rect,
                            const P3f& normal);

    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_pIndexBuffer; }
    u32 GetMaterialCount() const { return (u32)m_Materials.size(); }

private:
    static dgLineRendererFactory* ms_pInstance;

    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndexBuffer;
    s32 m_iChunkCapacity = k_iChunkCapacity;
    std::unordered_map<std::string, boost::shared_ptr<shdStdmat>> m_Materials;
};
