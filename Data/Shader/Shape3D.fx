// The 3D shape drawer's effect. "ColoredMesh" draws the unit meshes (position and normal) in
// one colour with their own world matrix; the other techniques draw the shape caches, whose
// vertices carry their colour: plain lines and faces, faces lit from the camera, and ribbons
// shaded across by the line gradient texture.
float4x4 World;
float4x4 ViewProj;
float4x4 View;
float4x4 Proj;
float3 CameraPos;
float ZBias;
float4 ShapeColor = float4(1, 1, 1, 1);
Texture2D LineGradientTex;

SamplerState GradientSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Wrap;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

struct MeshIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
};

struct LineIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
};

struct SolidIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
    float3 Normal : NORMAL;
    float2 Uv : TEXCOORD0;
};

struct ColorOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

struct SolidOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float3 Normal : TEXCOORD0;
    float3 ToCamera : TEXCOORD1;
    float2 Uv : TEXCOORD2;
};

float4 Biased(float3 p)
{
    float4 o = mul(float4(p, 1), ViewProj);
    o.z = o.z - ZBias * o.w;
    return o;
}

ColorOut MeshVS(MeshIn v)
{
    ColorOut o;
    o.Pos = mul(mul(float4(v.Pos, 1), World), ViewProj);
    // The normal keeps its place in the layout; the factor is exactly 1.
    o.Color = ShapeColor * min(1.0, 1.0 + abs(v.Normal.x));
    return o;
}

ColorOut LineVS(LineIn v)
{
    ColorOut o;
    o.Pos = Biased(v.Pos);
    o.Color = v.Color;
    return o;
}

SolidOut SolidVS(SolidIn v)
{
    SolidOut o;
    o.Pos = Biased(v.Pos);
    o.Color = v.Color;
    o.Normal = v.Normal;
    o.ToCamera = CameraPos - v.Pos;
    o.Uv = v.Uv;
    return o;
}

float4 ColorPS(ColorOut i) : SV_Target
{
    return i.Color;
}

float4 SpecularPS(SolidOut i) : SV_Target
{
    float3 n = normalize(i.Normal + float3(0, 0, 1e-6));
    float3 e = normalize(i.ToCamera + float3(0, 0, 1e-6));
    float light = 0.5 + 0.5 * abs(dot(n, e));
    return float4(i.Color.rgb * light, i.Color.a);
}

float4 GradientPS(SolidOut i) : SV_Target
{
    return i.Color * LineGradientTex.Sample(GradientSampler, i.Uv);
}

technique11 ColoredMesh
{
    pass p0
    {
        VS_COMPILE_COMMAND MeshVS();
        PS_COMPILE_COMMAND ColorPS();
        SetRasterizerState(NoCull);
    }
}

technique11 ColoredShape
{
    pass p0
    {
        VS_COMPILE_COMMAND LineVS();
        PS_COMPILE_COMMAND ColorPS();
        SetRasterizerState(NoCull);
    }
}

technique11 ColoredSpecularShape
{
    pass p0
    {
        VS_COMPILE_COMMAND SolidVS();
        PS_COMPILE_COMMAND SpecularPS();
        SetRasterizerState(NoCull);
    }
}

technique11 ColoredGradientShape
{
    pass p0
    {
        VS_COMPILE_COMMAND SolidVS();
        PS_COMPILE_COMMAND GradientPS();
        SetRasterizerState(NoCull);
    }
}
