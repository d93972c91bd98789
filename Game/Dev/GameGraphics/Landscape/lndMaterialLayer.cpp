/*
 * Binds one terrain layer's settings to keys in a property tree and tracks its texture paths. The
 * layer binds its own values first, then passes an extended path to its noise block and its
 * texture set, so equal names such as "Tiling" stay apart as "Tiling", "Noise/Tiling" and
 * "Texture/Tiling". Path changes made through SetPath are announced to listeners.
 */
#include "lndMaterialLayer.h"

#include <cstdio>

#include "mpPropertySet.h"

namespace
{
// Works on a copy, so the caller's path can be reused for the next key. No separator is added:
// path must already end in "/".
oxString Key(const oxString& path, const char* name)
{
    oxString key = path;
    key += name;
    return key;
}

void BindFloat(mpPropertyTree& set, const oxString& path, const char* name, f32* field)
{
    set.AddVariable(Key(path, name).c_str(), field, 0u);
}
} // namespace

const char* const lndLayerTextureSet::s_DefaultPath = "Data/Gfx/Landscape/Textures/DefaultTexture.png";

void lndLayerNoise::BindSettings(mpPropertyTree& set, const oxString& path)
{
    BindFloat(set, path, "MainMix", &m_fMainMix);
    BindFloat(set, path, "Mix12", &m_fMix12);
    BindFloat(set, path, "Mix34", &m_fMix34);
    BindFloat(set, path, "Tiling", &m_fTiling);
    BindFloat(set, path, "Tiling12", &m_fTiling12);
    BindFloat(set, path, "Tiling34", &m_fTiling34);
    BindFloat(set, path, "Transition", &m_fTransition);
}

// The defaults are written directly, so no signal is raised and the dirty flags stay 0.
lndLayerTextureSet::lndLayerTextureSet()
{
    for (oxString& path : m_asPaths)
        path = s_DefaultPath;
}

void lndLayerTextureSet::BindSettings(mpPropertyTree& set, const oxString& path)
{
    for (u32 slot = 0; slot < E_TEXTURE_COUNT; ++slot)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Tex%02u", slot);
        set.AddVariable(Key(path, name).c_str(), &m_asPaths[slot], 0u);
    }
    BindFloat(set, path, "Tiling", &m_fTiling);
}

void lndLayerTextureSet::SetPath(u32 slot, const oxString& path)
{
    if (slot >= E_TEXTURE_COUNT)
        return;
    m_asPaths[slot] = path;
    // Raised after the path is stored, so a listener that calls GetPath sees the new value. It is
    // raised even when the path is unchanged.
    m_Changed(slot, path);
}

void lndLayerTextureSet::SetAllDirty()
{
    for (u8& dirty : m_abDirty)
        dirty = 1;
}

mpPropertyTree& lndMaterialLayer::BindSettings(mpPropertyTree& set, const oxString& path)
{
    BindFloat(set, path, "Start", &m_fStart);
    BindFloat(set, path, "End", &m_fEnd);
    BindFloat(set, path, "Transition", &m_fTransition);
    BindFloat(set, path, "Perturbation", &m_fPerturbation);
    BindFloat(set, path, "Tiling", &m_fTiling);
    m_Noise.BindSettings(set, Key(path, "Noise/"));
    m_TextureSet.BindSettings(set, Key(path, "Texture/"));
    return set;
}
