// The hardware benchmark's effect: four techniques drawing their geometry in one flat colour.
// The vertex tests place the sphere with WorldViewProj, the sphere's world matrix times the
// camera's view and projection, made once a draw, and cull the spheres' back faces (a flat-coloured
// sphere covers the same pixels with half its triangles set up); the pixel tests draw the
// full-screen quad as it is, no face culled. The benchmark binds the engine's states again after
// each cycle, so that no later drawing takes these.
float4x4 WorldViewProj;

DepthStencilState Depth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

RasterizerState BackCull
{
    CullMode = BACK;
};

struct SphereIn
{
    float3 Pos : POSITION;
    float2 Uv : TEXCOORD0;
};

struct LitSphereIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
    float4 Color : COLOR0;
    float4 Offset : COLOR1;
};

struct QuadIn
{
    float3 Pos : POSITION;
    float2 Uv : TEXCOORD0;
};

float4 SphereVS(SphereIn v) : SV_Position
{
    return mul(float4(v.Pos, 1), WorldViewProj);
}

float4 LitSphereVS(LitSphereIn v) : SV_Position
{
    // Each instance stands at its place of the 10 x 10 grid.
    float3 offset = float3(v.Offset.r, 0, v.Offset.b) * 10.0 - float3(10, 0, 10);
    return mul(float4(v.Pos + offset, 1), WorldViewProj);
}

float4 QuadVS(QuadIn v) : SV_Position
{
    return float4(v.Pos.xy, 0.5, 1);
}

float4 BluePS() : SV_Target
{
    return float4(0, 0, 1, 1);
}

float4 YellowPS() : SV_Target
{
    return float4(1, 1, 0, 1);
}

float4 GreenPS() : SV_Target
{
    return float4(0, 1, 0, 1);
}

float4 WhitePS() : SV_Target
{
    return float4(1, 1, 1, 1);
}

technique11 Bench_VertexShader_20
{
    pass p0
    {
        VS_COMPILE_COMMAND SphereVS();
        PS_COMPILE_COMMAND BluePS();
        SetDepthStencilState(Depth, 0);
        SetRasterizerState(BackCull);
    }
}

technique11 Bench_VertexShader_30
{
    pass p0
    {
        VS_COMPILE_COMMAND LitSphereVS();
        PS_COMPILE_COMMAND YellowPS();
        SetDepthStencilState(Depth, 0);
        SetRasterizerState(BackCull);
    }
}

technique11 Bench_PixelShader_20
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND GreenPS();
        SetDepthStencilState(Depth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 Bench_PixelShader_30
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND WhitePS();
        SetDepthStencilState(Depth, 0);
        SetRasterizerState(NoCull);
    }
}
