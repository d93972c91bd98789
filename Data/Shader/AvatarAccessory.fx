// A mesh accessory of an avatar head (hair, hat, glasses): its diffuse texture tinted by the
// avatar's hair colour. "tDefault" draws the texture alone; "tAccessory" is the technique the
// accessory selects for its own draw.
float4x4 World;
float4x4 ViewProj;
float4 HairColor = float4(1, 1, 1, 1);
Texture2D DiffTex;

SamplerState DiffuseSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct AccessoryIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
    float2 Uv : TEXCOORD0;
};

struct AccessoryOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

AccessoryOut AccessoryVS(AccessoryIn v)
{
    AccessoryOut o;
    o.Pos = mul(mul(float4(v.Pos, 1), World), ViewProj);
    // The normal keeps its place in the layout; the factor is exactly 1.
    o.Uv = v.Uv * min(1.0, 1.0 + abs(v.Normal.x));
    return o;
}

float4 TexturePS(AccessoryOut i) : SV_Target
{
    return DiffTex.Sample(DiffuseSampler, i.Uv);
}

float4 TintedPS(AccessoryOut i) : SV_Target
{
    return DiffTex.Sample(DiffuseSampler, i.Uv) * HairColor;
}

technique11 tDefault
{
    pass p0
    {
        VS_COMPILE_COMMAND AccessoryVS();
        PS_COMPILE_COMMAND TexturePS();
    }
}

technique11 tAccessory
{
    pass p0
    {
        VS_COMPILE_COMMAND AccessoryVS();
        PS_COMPILE_COMMAND TintedPS();
    }
}
