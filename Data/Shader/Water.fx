// The water plane. The grid's positions are in map units (-0.5 to 0.5 over the map, up to 2.5
// on the extended sides); WaterWorldSize (width, depth, height) turns them into metres at the
// water height.
// "tWater": the picture behind the water (WaterRefractionTex, copied just before the water is
// drawn), shifted by the waves' normals, mixed with WaterColor by its alpha (more opaque where
// WaterHeightMap says the ground lies deep), plus the mirrored scene (WaterReflectionTex) by a
// Fresnel term, brighter towards the sun's highlight (WaterSpec: exponent, strength).
// A texture that is not bound reads black, with alpha 0 or 1 as the back end has it: the terms
// are built so that black gives no reflection, no wave shift and no depth.
// "tUnderwater": the sea floor beyond the map, a plane WaterTransparency.y metres under the
// water with UnderwaterTex (or the darkened water colour), drawn before the refraction copy.
// "tReflectionMask": the depth alone of the rectangle MaskRect (normalised device x0, y0, x1,
// y1) at MaskDepth, whatever was there, the colour kept: the reflection's depth is set to 0 over the
// screen and back to the cleared 1 where the water can read it, so that what the reflection
// draws elsewhere fails its depth test before it is shaded.
float4x4 ViewProj;
float3 EyePos = float3(0, 0, 1000);
float3 SunDir = float3(0, 0, -1);
float4 SunColor = float4(1, 1, 1, 1);
float GameTime = 0;
float3 WaterWorldSize = float3(4096, 4096, 0);
float4 WaterColor = float4(0.2, 0.4, 0.6, 0.5);
float2 WaterSpec = float2(100, 1);
float4 WaterUvScale = float4(20, 60, 180, 540);
float4 WaterUvSpeed = float4(0.01, -0.02, 0.03, -0.04);
float2 WaterReflFresnel = float2(0.2, 10);
float2 WaterTransparency = float2(2, 10);
float WaterPerturbation = 0.5;
float UnderwaterUvScale = 100;
float WaterFar = 10000;
Texture2D WaterRefractionTex;
Texture2D WaterReflectionTex;
Texture2D WaterNormalTex;
Texture2D WaterHeightMap;
Texture2D UnderwaterTex;

SamplerState ScreenSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
SamplerState WaveSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };
SamplerState MapSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Clamp; AddressV = Clamp; };

RasterizerState WaterRaster { CullMode = NONE; };
DepthStencilState WaterDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
DepthStencilState FloorDepth { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS_EQUAL; };
BlendState NoBlend { BlendEnable = FALSE; };

struct WaterIn
{
    float3 Pos : POSITION0;
    float3 Normal : NORMAL0;
    float2 Uv : TEXCOORD0;
};

struct WaterOut
{
    float4 Pos : SV_Position;
    float4 Clip : TEXCOORD0;
    float3 World : TEXCOORD1;
    float2 Uv : TEXCOORD2;
};

WaterOut Place(WaterIn i, float z)
{
    WaterOut o;
    float3 world = float3(i.Pos.xy * WaterWorldSize.xy, z);
    o.Pos = mul(float4(world, 1), ViewProj);
    o.Clip = o.Pos;
    o.World = world;
    o.Uv = i.Uv;
    return o;
}

WaterOut WaterVS(WaterIn i) { return Place(i, WaterWorldSize.z); }

WaterOut FloorVS(WaterIn i) { return Place(i, WaterWorldSize.z - WaterTransparency.y); }

float4 WaterPS(WaterOut i) : SV_Target
{
    float2 screen = i.Clip.xy / i.Clip.w * float2(0.5, -0.5) + 0.5;
    float2 uv = i.World.xy / 1000;
    float4 wave0 = WaterNormalTex.Sample(WaveSampler, uv * WaterUvScale.x + GameTime * WaterUvSpeed.x);
    float4 wave1 = WaterNormalTex.Sample(WaveSampler, uv * WaterUvScale.y + GameTime * WaterUvSpeed.y);
    // A packed normal's z (blue) is well above zero: it weighs the bend, so black bends nothing.
    float2 bend = (wave0.xy * 2 - 1) * wave0.b + (wave1.xy * 2 - 1) * wave1.b;
    float3 n = normalize(float3(bend * WaterPerturbation, 1));
    float2 shift = bend * WaterPerturbation * 0.01;
    float3 refraction = WaterRefractionTex.Sample(ScreenSampler, screen + shift).rgb;
    float depth = WaterHeightMap.Sample(MapSampler, i.Uv).r;
    float opacity = WaterColor.a + (1 - WaterColor.a) * saturate(depth * WaterTransparency.x);
    float3 colour = lerp(refraction, WaterColor.rgb, opacity);
    float3 mirror = WaterReflectionTex.Sample(ScreenSampler, screen + shift).rgb;
    float3 toEye = normalize(EyePos - i.World);
    float facing = 1 - saturate(dot(n, toEye));
    float fresnel = saturate(WaterReflFresnel.x + (1 - WaterReflFresnel.x) * pow(facing, WaterReflFresnel.y));
    float highlight = pow(saturate(dot(reflect(SunDir, n), toEye)), WaterSpec.x) * WaterSpec.y;
    colour += mirror * fresnel * (1 + highlight);
    return float4(colour, 1);
}

float4 FloorPS(WaterOut i) : SV_Target
{
    // Only beyond the map: the terrain and its skirt stand inside it.
    float2 outside = abs(i.Uv - 0.5);
    clip(max(outside.x, outside.y) - 0.5);
    float3 floorColour = UnderwaterTex.Sample(WaveSampler, i.Uv * UnderwaterUvScale).rgb;
    float textured = step(0.0001, max(floorColour.r, max(floorColour.g, floorColour.b)));
    float3 colour = lerp(WaterColor.rgb * 0.5, floorColour, textured);
    return float4(colour, 1);
}

float4 MaskRect = float4(-1, -1, 1, 1);
float MaskDepth = 1;

DepthStencilState MaskDepthState { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = ALWAYS; };
// The colour kept as it is: the source weighs nothing and the target all.
BlendState KeepColour
{
    BlendEnable = TRUE;
    SrcBlend = ZERO;
    DestBlend = ONE;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
};

// Vertices 0 to 5: the rectangle's two triangles, made from the vertex index (no vertex buffer).
float4 MaskVS(uint id : SV_VertexID) : SV_Position
{
    uint corner = id < 3 ? id : id - 2;
    float x = (corner & 1) ? MaskRect.z : MaskRect.x;
    float y = (corner & 2) ? MaskRect.w : MaskRect.y;
    return float4(x, y, MaskDepth, 1);
}

float4 MaskPS() : SV_Target { return float4(0, 0, 0, 0); }

technique11 tReflectionMask
{
    pass p0
    {
        VS_COMPILE_COMMAND MaskVS();
        PS_COMPILE_COMMAND MaskPS();
        SetRasterizerState(WaterRaster);
        SetDepthStencilState(MaskDepthState, 0);
        SetBlendState(KeepColour, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 tWater
{
    pass p0
    {
        VS_COMPILE_COMMAND WaterVS();
        PS_COMPILE_COMMAND WaterPS();
        SetRasterizerState(WaterRaster);
        SetDepthStencilState(WaterDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 tUnderwater
{
    pass p0
    {
        VS_COMPILE_COMMAND FloorVS();
        PS_COMPILE_COMMAND FloorPS();
        SetRasterizerState(WaterRaster);
        SetDepthStencilState(FloorDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
