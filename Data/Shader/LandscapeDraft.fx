// The draft landscape: 4 x 4 patches sharing one grid of (u, v) in [0, 1] (stream 0) with a raw
// height per vertex (stream 1). PlacementRect puts a patch in metres, Dimensions holds the
// map's world width, depth and height scale. The ground is coloured by height between
// BottomColor (low) and TopColor (high) and lit by the diffuse cube map DiffCubeTex (white
// without one) along the normal taken from HeightTex; the edition brush shows as a soft ring around
// CursorPos that fades from CursorRadiusSoftness to CursorRadius.
float4x4 WorldViewProj;
float3 EyePos;
float4 TopColor = float4(0.75, 0.92, 0.98, 1);
float4 BottomColor = float4(0.22, 0.34, 0.38, 1);
float2 HeightTexSize = float2(256, 256);
float3 Dimensions = float3(4096, 4096, 4096);
float4 PlacementRect = float4(0, 0, 1, 1);
float3 CursorPos = float3(0, 0, 0);
float CursorRadius = 0;
float CursorRadiusSoftness = 0;
float HeightRange = 0.05;
Texture2D HeightTex;
TextureCube DiffCubeTex;

SamplerState DraftPoint
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

SamplerState DraftLinear
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

RasterizerState DraftRaster
{
    CullMode = NONE;
};

DepthStencilState DraftDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

struct DraftIn
{
    float2 Uv : POSITION0;
    float Height : TEXCOORD0;
};

struct DraftOut
{
    float4 Pos : SV_Position;
    float3 World : TEXCOORD0;
    float2 Map : TEXCOORD1;
};

DraftOut DraftVS(DraftIn i)
{
    DraftOut o;
    float3 world = float3(PlacementRect.xy + i.Uv * PlacementRect.zw, i.Height * Dimensions.z);
    o.Pos = mul(float4(world, 1), WorldViewProj);
    o.World = world;
    o.Map = float2(world.x / Dimensions.x + 0.5, world.y / Dimensions.y + 0.5);
    return o;
}

float4 DraftPS(DraftOut i) : SV_Target
{
    float t = saturate(i.World.z / max(HeightRange * Dimensions.z, 0.0001));
    float3 ground = lerp(BottomColor.rgb, TopColor.rgb, t);
    // The slope from the height texture's neighbours, in metres over one texel.
    float2 texel = 1 / HeightTexSize;
    float hl = HeightTex.Sample(DraftPoint, i.Map - float2(texel.x, 0)).r;
    float hr = HeightTex.Sample(DraftPoint, i.Map + float2(texel.x, 0)).r;
    float hd = HeightTex.Sample(DraftPoint, i.Map - float2(0, texel.y)).r;
    float hu = HeightTex.Sample(DraftPoint, i.Map + float2(0, texel.y)).r;
    float3 n = normalize(float3((hl - hr) * Dimensions.z, (hd - hu) * Dimensions.z, 2 * Dimensions.x * texel.x));
    float3 light = DiffCubeTex.Sample(DraftLinear, n).rgb;
    ground *= any(light) ? light : float3(1, 1, 1);
    float d = length(i.World.xy - CursorPos.xy);
    float fade = CursorRadius > CursorRadiusSoftness ? (CursorRadius - CursorRadiusSoftness) : 1;
    float ring = CursorRadius > 0 ? saturate((CursorRadius - d) / fade) * step(d, CursorRadius) : 0;
    return float4(lerp(ground, float3(1, 1, 1), 0.5 * ring), 1);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND DraftVS();
        PS_COMPILE_COMMAND DraftPS();
        SetRasterizerState(DraftRaster);
        SetDepthStencilState(DraftDepth, 0);
    }
}
