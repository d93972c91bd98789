// The separable Gaussian blur, drawn as a full-screen quad: "tBlurHorizontal" sums KERNELSIZE
// texels of InputTex along u, "tBlurVertical" along v, each texel at its offset in
// BlurDeltaUVs times its weight in BlurWeights. KERNELSIZE is set by the blur when it compiles
// the effect. The result replaces the target (no blending, no depth).
#ifndef KERNELSIZE
#define KERNELSIZE 15
#endif

Texture2D InputTex;
float BlurWeights[KERNELSIZE];
float BlurDeltaUVs[KERNELSIZE];

SamplerState PointClamp
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

struct QuadIn
{
    float4 Pos : POSITION;
    float2 Uv : TEXCOORD0;
};

struct QuadOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

QuadOut QuadVS(QuadIn v)
{
    QuadOut o;
    o.Pos = v.Pos;
    o.Uv = v.Uv;
    return o;
}

float4 Blur(float2 uv, float2 axis)
{
    float4 sum = float4(0, 0, 0, 0);
    for (int i = 0; i < KERNELSIZE; i++)
        sum += InputTex.Sample(PointClamp, uv + axis * BlurDeltaUVs[i]) * BlurWeights[i];
    return sum;
}

float4 BlurHorizontalPS(QuadOut i) : SV_Target
{
    return Blur(i.Uv, float2(1, 0));
}

float4 BlurVerticalPS(QuadOut i) : SV_Target
{
    return Blur(i.Uv, float2(0, 1));
}

technique11 tBlurHorizontal
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND BlurHorizontalPS();
        SetBlendState(NULL, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tBlurVertical
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND BlurVerticalPS();
        SetBlendState(NULL, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
