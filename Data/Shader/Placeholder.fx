// The placeholder models: geometry in the flat colour of its material's diffuse value.
#include "Common.fxh"

float4 Diffuse = float4(1, 1, 1, 1);

float4 VS(VS_POS_IN v) : SV_Position
{
    return mul(float4(v.Pos, 1), WorldViewProj);
}

float4 PS() : SV_Target
{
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
