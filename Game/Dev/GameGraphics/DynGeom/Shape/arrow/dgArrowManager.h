#pragma once
// The owner of every arrow the display shows: it makes rainbow arrows of 25 segments with its arc
// height, keeps them in creation order, loads the arrow atlas with the first arrow and draws all
// of them each frame through one line renderer, made on the first frame that has arrows.
// Callers keep plain pointers and remove their arrows before dropping them. The fading of the
// display lowers the life left of the arrows of one tag and removes the spent ones.
#include "oxTypes.h"
#include "oxVector.h"

#include "dgLineQuad.h"

class dgArrow;
class dgRainbowArrow;
class mgRenderContext;
class taAtlas;

class dgArrowManager
{
public:
    static constexpr u32 k_uSegmentCount = 25;
    // An arrow faded to this life or less is removed.
    static constexpr f32 s_fRemoveLife = 0.01f;

    // A second manager is the "ms_pInstance == NULL" assertion and becomes the instance.
    static dgArrowManager* Create();
    static void Destroy();
    static dgArrowManager* s_GetInstance() { return ms_pInstance; }

    dgArrowManager();
    virtual ~dgArrowManager();
    dgArrowManager(const dgArrowManager&) = delete;
    dgArrowManager& operator=(const dgArrowManager&) = delete;

    // A new rainbow arrow of 25 segments, the manager's arc height and the atlas (loaded from
    // "Data/Engine/Arrow/arrow_atlas.xml" first when there is none), listed last; the caller sets
    // its points, colour and width.
    dgRainbowArrow* CreateArrow();
    // Takes the arrow out of the list, deleting it when asked; an arrow not listed is ignored.
    void RemoveArrow(dgArrow* arrow, bool destroy);
    void DestroyArrow(dgArrow* arrow) { RemoveArrow(arrow, true); }
    void DeleteAll();
    // Every arrow of the tag loses the elapsed life: at 0.01 or less it is removed and deleted
    // after the walk, otherwise it keeps the new life and its alpha becomes life x 255 / 100,
    // truncated (taken within 0 to 255).
    void FadeArrows(s32 tag, f32 elapsed);

    // Adds every segment of every arrow to the renderer (made first, with the effect "Shape",
    // technique "tShape" and the atlas texture, when there are arrows) and renders it; the
    // number of chunks drawn. Nothing without arrows and renderer, or without a line factory.
    u32 Render(const mgRenderContext* context);
    // Empties the renderer for the next frame.
    void Clear();

    const oxVector<dgRainbowArrow*>& GetArrows() const { return m_vArrows; }
    const taAtlas* GetAtlas() const { return m_pAtlas; }
    const dgLineRenderer* GetRenderer() const { return m_pRenderer; }
    void SetArcHeight(f32 height) { m_fArcHeight = height; }
    f32 GetArcHeight() const { return m_fArcHeight; }

private:
    static dgArrowManager* ms_pInstance;

    oxVector<dgRainbowArrow*> m_vArrows;
    dgLineRenderer* m_pRenderer = nullptr;
    taAtlas* m_pAtlas = nullptr;
    f32 m_fArcHeight = 250.f;
};
