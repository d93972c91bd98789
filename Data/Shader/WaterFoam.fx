// The shore's foam: four vertices per foam point share its position (metres, on the map) and
// its unit direction towards the open water; the corner coordinates spread them into a quad of
// FoamSize metres lying on the water, its long side along the shore. White, fading towards the
// quad's edges and pulsing slowly with GameTime, blended over the water.
float4x4 ViewProj;
float GameTime = 0;
float WaterHeight = 0;
float4 SunColor = float4(1, 1, 1, 1);
float2 FoamSize = float2(6, 3);

RasterizerState FoamRaster { CullMode = NONE; };
DepthStencilState FoamDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
BlendState FoamBlend
{
    BlendEnable = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
};

struct FoamIn
{
    float2 Pos : POSITION0;
    float2 Dir : TEXCOORD0;
    float2 Corner : TEXCOORD1;
};

struct FoamOut
{
    float4 Pos : SV_Position;
    float2 Corner : TEXCOORD0;
};

FoamOut FoamVS(FoamIn i)
{
    FoamOut o;
    float2 along = float2(-i.Dir.y, i.Dir.x);
    float2 offset = along * (i.Corner.x - 0.5) * FoamSize.x + i.Dir * (i.Corner.y - 0.5) * FoamSize.y;
    o.Pos = mul(float4(i.Pos + offset, WaterHeight + 0.05, 1), ViewProj);
    o.Corner = i.Corner;
    return o;
}

float4 FoamPS(FoamOut i) : SV_Target
{
    float2 edge = 1 - abs(i.Corner * 2 - 1);
    float pulse = 0.75 + 0.25 * sin(GameTime * 1.5);
    float alpha = saturate(edge.x * 2) * saturate(edge.y * 2) * 0.6 * pulse;
    return float4(SunColor.rgb, alpha);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND FoamVS();
        PS_COMPILE_COMMAND FoamPS();
        SetRasterizerState(FoamRaster);
        SetDepthStencilState(FoamDepth, 0);
        SetBlendState(FoamBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
