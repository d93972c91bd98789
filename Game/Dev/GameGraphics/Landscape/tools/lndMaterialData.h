#pragma once
// The terrain material's default data, made from fixed rules so that the committed files can be
// checked against their maker: the noise volume (8 x 8 x 8 texels of 8-bit RGBA, each channel a
// hash of the texel's place), the default detail texture (8 x 8 DDS of grey 128, the detail
// texture's neutral value) and the default layer texture (8 x 8 PNG of a green checker).
#include <string>

std::string lndMakeNoiseVolumeBytes();
std::string lndMakeDefaultDetailBytes();
std::string lndMakeDefaultTextureBytes();
