#pragma once
// The owner of the billboard renderers: one for each combination of effect, technique, icon
// atlas and billboard mode, made on the first request and shared by every later one, in
// creation order; and of the named icon atlases they draw from, one per atlas file. The
// display renders them all in the passes that show billboards and clears them once after.
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class dgBillboardRendererBase;
class ggBillboard;
class mgRenderContext;
class taNamedAtlas;
namespace ShaderDx11
{
class shdFXMacro;
}

class dgBillboardManager
{
public:
    // Records a chunk holds in every renderer the manager makes.
    static constexpr s32 k_iChunkCapacity = 100;

    // A second manager is the "ms_pInstance == NULL" assertion and becomes the instance.
    static dgBillboardManager* Create();
    static void Destroy();
    static dgBillboardManager* s_GetInstance() { return ms_pInstance; }

    dgBillboardManager();
    virtual ~dgBillboardManager();
    dgBillboardManager(const dgBillboardManager&) = delete;
    dgBillboardManager& operator=(const dgBillboardManager&) = delete;

    // The five macro sets, each the engine's global macros plus its billboard defines ("1").
    void Init();

    // Effect name (empty or null: "Icon"), "_", technique (null: "_DEFAULT"), "_", atlas file,
    // "_3D" or "_2D", "_VERTICAL" or "_NOT_VERTICAL", "_XY" or "_X".
    static std::string s_MakeKey(const char* atlasFile, bool is3D, bool vertical, bool xy, const char* effect,
                                 const char* technique);
    // The renderer of the combination, made on first use with the atlas (loaded from its file
    // the first time) and the material of the effect and the atlas's "tga" texture. An atlas
    // path that leaves the data folders, or an atlas that does not load, is an Error: null,
    // and nothing is kept, so a later request tries again. The technique text must outlive the
    // renderer (callers pass literals). A request before Init makes the macro sets first.
    dgBillboardRendererBase* GetRenderer(const char* atlasFile, bool is3D, bool vertical, bool xy, const char* effect,
                                         const char* technique);
    // The same for a renderer drawing in the passes of that mask: a mask other than the default
    // (8192) is a renderer of its own (the key ends with "_" and the mask).
    dgBillboardRendererBase* GetRenderer(const char* atlasFile, bool is3D, bool vertical, bool xy, const char* effect,
                                         const char* technique, u32 passMask);
    // A billboard node of the atlas's element, as large as the size, drawn by the atlas's plain
    // (not vertical) renderer of the default effect, in world space (3D) or on the screen; out
    // is null and the answer false when that renderer cannot be had (reported by GetRenderer).
    bool CreateBillboard(oxRefPtr<ggBillboard>& out, const char* atlasFile, f32 size, const char* element, bool is3D);
    // Every renderer drawn with the context, in creation order; the number of chunks drawn.
    u32 RenderAll(const mgRenderContext* context);
    // Every renderer emptied for the next frame.
    void ClearAll();
    // Every renderer and atlas deleted, both maps and the list emptied.
    void DeleteAll();

    const oxVector<dgBillboardRendererBase*>& GetRenderers() const { return m_vRenderers; }
    const taNamedAtlas* FindAtlas(const std::string& atlasFile) const;
    // The macro set a request of these switches compiles with (empty before Init).
    boost::shared_ptr<ShaderDx11::shdFXMacro> GetMacros(bool is3D, bool vertical, bool xy) const;

private:
    static dgBillboardManager* ms_pInstance;

    enum
    {
        E_MACROS_3D_VERTICAL,
        E_MACROS_2D,
        E_MACROS_2D_XY,
        E_MACROS_3D,
        E_MACROS_3D_VERTICAL_XY,
        E_MACROS_COUNT
    };
    boost::shared_ptr<ShaderDx11::shdFXMacro> m_apMacros[E_MACROS_COUNT];
    oxVector<dgBillboardRendererBase*> m_vRenderers;
    s32 m_iChunkCapacity = k_iChunkCapacity;
    std::unordered_map<std::string, taNamedAtlas*> m_Atlases;
    std::unordered_map<std::string, dgBillboardRendererBase*> m_Renderers;
};
