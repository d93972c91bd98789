// The planet view: the sea sphere, the continents projected onto it from their directions, the
// beaches, the highlights, the quick map (the unwrapped map and cube map baked before), the
// atmosphere, and the flattened forms used to bake those maps. The sphere is the unit sphere
// around the origin; positions are its points.
float4x4 ViewProj;
float4x4 ContinentProj;
float4x4 TextureProj;
float3 SunPos = float3(15, -5, 2);
float3 ProjPos;
float fScale = 1;
float fRegionID = 0;
float fTime = 0;
float EyeDistance = 1;
float4 Noise = float4(0, 0, 1, 0);
float3x3 CubeFactor;
float4 SeaColor = float4(0.05, 0.2, 0.55, 1);
float4 BeachColor = float4(0.85, 0.8, 0.55, 1);
float4 SelectedColor = float4(1, 0.9, 0.2, 0.5);
float4 GroupColor = float4(0.3, 1, 0.3, 0.4);
float4 HoveredColor = float4(1, 1, 1, 0.35);
Texture2D ContinentTex;
Texture2D BeachTex;
Texture2D NoiseTex;
Texture2D FillTex0;
Texture2D FillTex1;
Texture2D FillTex2;
Texture2D FillTex3;
Texture2D UnwrapTex;
TextureCube CubeTex;
Texture2D CloudsTex;
Texture2D OverlayTex;

SamplerState PlanetSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

SamplerState PlanetWrapSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

BlendState PlanetOpaque
{
    BlendEnable[0] = FALSE;
};

BlendState PlanetBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

// The baked maps keep the continents' cover in their alpha, which the quick mode blends by.
BlendState PlanetBake
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ONE;
    DestBlendAlpha = INV_SRC_ALPHA;
    BlendOpAlpha = ADD;
};

DepthStencilState PlanetDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

DepthStencilState PlanetNoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

RasterizerState PlanetNoCull
{
    CullMode = NONE;
};

struct VIn
{
    float3 Pos : POSITION;
};

struct VOut
{
    float4 Pos : SV_Position;
    float3 Sphere : TEXCOORD0;
    float4 Proj : TEXCOORD1;
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Sphere = v.Pos;
    o.Proj = mul(float4(v.Pos, 1), ContinentProj);
    return o;
}

// The sphere flattened: longitude and latitude across the whole target, north at the top. The
// left edge lies a quarter turn west of the longitude origin (+y), so +x falls at three quarters
// of the width, where the region pick reads it; the sphere's seam lies on that edge.
VOut VSUnwrap(VIn v)
{
    VOut o;
    float3 n = normalize(v.Pos);
    float u = frac((atan2(n.y, n.x) / 3.14159265 + 1.5) * 0.5);
    float lat = asin(clamp(n.z, -1, 1)) / 1.5707963;
    o.Pos = float4(u * 2 - 1, lat, 0.5, 1);
    o.Sphere = v.Pos;
    o.Proj = mul(float4(v.Pos, 1), ContinentProj);
    return o;
}

// The sphere seen from the centre through one cube face.
VOut VSCube(VIn v)
{
    VOut o;
    float3 d = mul(v.Pos, CubeFactor);
    o.Pos = float4(d.x, d.y, 0.5, max(d.z, 0.0001));
    o.Sphere = v.Pos;
    o.Proj = mul(float4(v.Pos, 1), ContinentProj);
    return o;
}

float Lit(float3 sphere)
{
    return 0.35 + 0.65 * saturate(dot(normalize(sphere), normalize(SunPos)));
}

float2 ContinentUv(float4 proj)
{
    float2 p = proj.xy / max(proj.w, 0.0001);
    return float2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
}

// The continent's texel, transparent outside its patch and on the planet's far side.
float4 ContinentTexel(VOut i)
{
    float2 uv = ContinentUv(i.Proj);
    float inside = (uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1 && dot(i.Sphere, ProjPos) > 0) ? 1 : 0;
    float4 c = ContinentTex.Sample(PlanetSampler, uv);
    c.a *= inside;
    return c;
}

float4 PSSea(VOut i) : SV_Target
{
    return float4(SeaColor.rgb * Lit(i.Sphere), 1);
}

float4 PSBeach(VOut i) : SV_Target
{
    float4 c = ContinentTexel(i);
    float4 b = BeachTex.Sample(PlanetWrapSampler, ContinentUv(i.Proj) * 8) * BeachColor;
    return float4(b.rgb * Lit(i.Sphere), saturate(c.a * 2) * (1 - c.a));
}

float4 PSContinent(VOut i) : SV_Target
{
    float4 c = ContinentTexel(i);
    float n = NoiseTex.Sample(PlanetWrapSampler, ContinentUv(i.Proj) * 4).r;
    return float4(c.rgb * Lit(i.Sphere) * (0.9 + 0.1 * n), c.a);
}

float4 Highlight(VOut i, float4 colour)
{
    float4 c = ContinentTexel(i);
    return float4(colour.rgb, colour.a * c.a);
}

float4 PSSelected(VOut i) : SV_Target { return Highlight(i, SelectedColor); }
float4 PSGroupSelected(VOut i) : SV_Target { return Highlight(i, GroupColor); }
float4 PSHovered(VOut i) : SV_Target { return Highlight(i, HoveredColor); }

float4 PSQuick(VOut i) : SV_Target
{
    float3 n = normalize(i.Sphere);
    float4 land = CubeTex.Sample(PlanetSampler, n);
    float3 sea = SeaColor.rgb;
    return float4(lerp(sea, land.rgb, land.a) * Lit(i.Sphere), 1);
}

float4 PSAtmosphere(VOut i) : SV_Target
{
    float3 n = normalize(i.Sphere);
    float2 uv = float2(atan2(n.y, n.x) / 6.2831853 + fTime * 0.002, n.z * 0.5 + 0.5);
    float clouds = CloudsTex.Sample(PlanetWrapSampler, uv).r;
    return float4(1, 1, 1, clouds * 0.6 * EyeDistance);
}

float4 PSClear(VOut i) : SV_Target { return float4(0, 0, 0, 0); }

float4 PSUnwrap(VOut i) : SV_Target
{
    float4 c = ContinentTexel(i);
    return float4(fRegionID, fRegionID, fRegionID, c.a);
}

float4 PSUnwrapDiff(VOut i) : SV_Target { return ContinentTexel(i); }

technique11 tSea
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSSea();
        SetBlendState(PlanetOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tBeach
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSBeach();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tContinent
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSContinent();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tContinentSelected
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSSelected();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tContinentGroupSelected
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSGroupSelected();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tContinentHovered
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSHovered();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tAtmosphere
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSAtmosphere();
        SetBlendState(PlanetBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tQuick
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSQuick();
        SetBlendState(PlanetOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tClear
{
    pass p0
    {
        VS_COMPILE_COMMAND VSUnwrap();
        PS_COMPILE_COMMAND PSClear();
        SetBlendState(PlanetOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetNoDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tUnwrap
{
    pass p0
    {
        VS_COMPILE_COMMAND VSUnwrap();
        PS_COMPILE_COMMAND PSUnwrap();
        SetBlendState(PlanetBake, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetNoDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tUnwrapDiff
{
    pass p0
    {
        VS_COMPILE_COMMAND VSUnwrap();
        PS_COMPILE_COMMAND PSUnwrapDiff();
        SetBlendState(PlanetBake, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetNoDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}

technique11 tUnwrapCubeDiff
{
    pass p0
    {
        VS_COMPILE_COMMAND VSCube();
        PS_COMPILE_COMMAND PSUnwrapDiff();
        SetBlendState(PlanetBake, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(PlanetNoDepth, 0);
        SetRasterizerState(PlanetNoCull);
    }
}
