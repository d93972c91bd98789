// The placeholder models: geometry in the flat colour of its material's diffuse value. A building
// under construction is not drawn above its construction offset (world height).
#include "Common.fxh"

float4x4 World;
float4 Diffuse = float4(1, 1, 1, 1);
float BuildingConstructionOffset = 10000;

struct VS_OUT
{
    float4 Pos : SV_Position;
    float Height : TEXCOORD0;
};

VS_OUT VS(VS_POS_IN v)
{
    VS_OUT o;
    o.Pos = mul(float4(v.Pos, 1), WorldViewProj);
    o.Height = mul(float4(v.Pos, 1), World).z;
    return o;
}

float4 PS(VS_OUT i) : SV_Target
{
    clip(BuildingConstructionOffset - i.Height);
    return Diffuse;
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
    }
}
