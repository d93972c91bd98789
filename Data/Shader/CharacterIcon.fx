// The far pedestrians: camera-facing quads cut from the billboarded-shadows atlas, one per
// pedestrian beyond the pedestrian distance (technique tCharacterIcon, tested against and
// writing the depth, the atlas's transparent texels left out), and the same quads drawn into
// the shadow map for the pedestrians whose mesh casts no shadow (tShadowMapForCharacterIcons,
// depth only). The quads are of the XY layout: half width, half height and a colour each.
#ifndef BILLBOARD_XY
#define BILLBOARD_XY 1
#endif
#include "Billboard.fx"

DepthStencilState IconDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

BlendState IconNoBlend
{
    BlendEnable[0] = FALSE;
};

float4 CharacterIconPS(BillboardOut i) : SV_Target
{
    float4 colour = DiffTex.Sample(BillboardSampler, i.Uv) * i.Color;
    clip(colour.a - 0.05);
    return colour;
}

float4 CharacterShadowPS(BillboardOut i) : SV_Target
{
    clip(DiffTex.Sample(BillboardSampler, i.Uv).a - 0.5);
    return float4(0, 0, 0, 1);
}

technique11 tCharacterIcon
{
    pass p0
    {
        VS_COMPILE_COMMAND BillboardVS();
        PS_COMPILE_COMMAND CharacterIconPS();
        SetBlendState(BillboardBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(IconDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tShadowMapForCharacterIcons
{
    pass p0
    {
        VS_COMPILE_COMMAND BillboardVS();
        PS_COMPILE_COMMAND CharacterShadowPS();
        SetBlendState(IconNoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(IconDepth, 0);
        SetRasterizerState(NoCull);
    }
}
