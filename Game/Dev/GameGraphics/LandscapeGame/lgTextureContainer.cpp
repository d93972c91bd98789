/*
 * Keeps an atlas in place from construction on: Release swaps in a new one, so references taken
 * earlier from GetAtlas dangle.
 */
#include "lgTextureContainer.h"

#include "lndTextureAtlas.h"

lgTextureContainer::lgTextureContainer() : m_pAtlas(std::make_unique<lndTextureAtlas>()) {}

lgTextureContainer::~lgTextureContainer() { m_pAtlas.reset(); }

void lgTextureContainer::Release()
{
    lndTextureContainer::Release();
    m_pAtlas = std::make_unique<lndTextureAtlas>();
}
