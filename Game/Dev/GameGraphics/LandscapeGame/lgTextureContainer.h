#pragma once
// The game's texture container: the landscape's texture container that also owns the terrain
// texture atlas, released with the container's textures.
#include <memory>

#include "lndTextureContainer.h"

class lndTextureAtlas;

class lgTextureContainer : public lndTextureContainer
{
public:
    lgTextureContainer();
    ~lgTextureContainer() override;
    void Release() override;

    lndTextureAtlas& GetAtlas() { return *m_pAtlas; }

private:
    std::unique_ptr<lndTextureAtlas> m_pAtlas;
};
