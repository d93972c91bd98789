#pragma once
// One height layer of the terrain material: its height band (start, end, edge transition, edge
// perturbation and its noise tiling), the noise that mixes its four textures, and the four
// texture paths with their dirty flags, tiling and change signal.
#include <boost/signals2/signal.hpp>

#include "oxRefCounted.h"
#include "oxString.h"

class mpPropertyTree;

// Mix12 blends textures 1 and 2, Mix34 textures 3 and 4, MainMix the two results; the three
// tilings are the noise frequencies of those blends and Transition their sharpness.
class lndLayerNoise
{
public:
    // Each key of path (MainMix, Mix12, Mix34, Tiling, Tiling12, Tiling34, Transition) bound to
    // its field.
    void BindSettings(mpPropertyTree& set, const oxString& path);

    f32 m_fMainMix = 0.5f;
    f32 m_fMix12 = 0.5f;
    f32 m_fMix34 = 0.5f;
    f32 m_fTiling = 0.5f;
    f32 m_fTiling12 = 0.5f;
    f32 m_fTiling34 = 0.5f;
    f32 m_fTransition = 0.1f;
};

class lndLayerTextureSet
{
public:
    enum : u32
    {
        E_TEXTURE_COUNT = 4,
    };
    // (slot 0 to 3, new path).
    typedef boost::signals2::signal<void(u32, const oxString&)> ChangeSignal;

    lndLayerTextureSet();

    // path + "Tex%02d/" for the four slots, then path + "Tiling".
    void BindSettings(mpPropertyTree& set, const oxString& path);
    const oxString& GetPath(u32 slot) const { return m_asPaths[slot < E_TEXTURE_COUNT ? slot : 0]; }
    // Stores the path and raises the change signal with it.
    void SetPath(u32 slot, const oxString& path);
    bool IsDirty(u32 slot) const { return slot < E_TEXTURE_COUNT && m_abDirty[slot] != 0; }
    void SetDirty(u32 slot, bool dirty)
    {
        if (slot < E_TEXTURE_COUNT)
            m_abDirty[slot] = dirty ? 1 : 0;
    }
    void SetAllDirty();
    f32 GetTiling() const { return m_fTiling; }
    ChangeSignal& GetChangeSignal() { return m_Changed; }

    static const char* const s_DefaultPath; // "Data/Gfx/Landscape/Textures/DefaultTexture.png"

private:
    oxString m_asPaths[E_TEXTURE_COUNT];
    u8 m_abDirty[E_TEXTURE_COUNT] = {0, 0, 0, 0};
    f32 m_fTiling = 0.5f;
    ChangeSignal m_Changed;
};

class lndMaterialLayer : public oxRefCounted
{
public:
    // path + "Start", "End", "Transition", "Perturbation", "Tiling", then the noise block under
    // path + "Noise/" and the textures under path + "Texture/". Returns the set.
    mpPropertyTree& BindSettings(mpPropertyTree& set, const oxString& path);

    lndLayerNoise& GetNoise() { return m_Noise; }
    const lndLayerNoise& GetNoise() const { return m_Noise; }
    lndLayerTextureSet& GetTextureSet() { return m_TextureSet; }
    const lndLayerTextureSet& GetTextureSet() const { return m_TextureSet; }

    f32 m_fStart = 1.0f;
    f32 m_fEnd = 1.1f;
    f32 m_fTransition = 0.01f;
    f32 m_fPerturbation = 0.1f;
    f32 m_fTiling = 8.0f;

private:
    lndLayerNoise m_Noise;
    lndLayerTextureSet m_TextureSet;
};
typedef oxRefPtr<lndMaterialLayer> lndMaterialLayerPtr;
