// The terrain's skirt: the strip hung from the map's border. A vertex's position is in map
// units (x and y from -0.5 to 0.5) at a raw height; WorldSize turns it into metres and ViewProj
// places it on screen. NORMAL is the side's outward direction, TEXCOORD (u along the border,
// v down the drop).
// "t0": earth darkening with depth, lit by the sun from the side's normal; "tShadowMap": the
// depth alone, for the shadow map.
float4x4 ViewProj;
float4 WorldSize = float4(4096, 4096, 4096, 0);
float3 SunDir = float3(0, 0, 1);
float4 SunColor = float4(1, 1, 1, 1);
float4 SkirtColor = float4(0.36, 0.27, 0.18, 1);

RasterizerState SkirtRaster
{
    CullMode = NONE;
};

DepthStencilState SkirtDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

struct SkirtIn
{
    float3 Pos : POSITION0;
    float2 Normal : NORMAL0;
    float2 Uv : TEXCOORD0;
};

struct SkirtOut
{
    float4 Pos : SV_Position;
    float2 Normal : TEXCOORD0;
    float2 Uv : TEXCOORD1;
};

SkirtOut SkirtVS(SkirtIn i)
{
    SkirtOut o;
    o.Pos = mul(float4(i.Pos * WorldSize.xyz, 1), ViewProj);
    o.Normal = i.Normal;
    o.Uv = i.Uv;
    return o;
}

float4 SkirtPS(SkirtOut i) : SV_Target
{
    float light = 0.5 + 0.5 * saturate(dot(float3(i.Normal, 0), -SunDir));
    float depth = 1 - 0.5 * saturate(i.Uv.y);
    return float4(SkirtColor.rgb * SunColor.rgb * light * depth, 1);
}

float4 SkirtShadowPS(SkirtOut i) : SV_Target
{
    return float4(i.Pos.z, i.Pos.z, i.Pos.z, 1);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND SkirtVS();
        PS_COMPILE_COMMAND SkirtPS();
        SetRasterizerState(SkirtRaster);
        SetDepthStencilState(SkirtDepth, 0);
    }
}

technique11 tShadowMap
{
    pass p0
    {
        VS_COMPILE_COMMAND SkirtVS();
        PS_COMPILE_COMMAND SkirtShadowPS();
        SetRasterizerState(SkirtRaster);
        SetDepthStencilState(SkirtDepth, 0);
    }
}
