// The star field around the camera. Each star is a small quad of the star mesh; its vertex value
// is the star's own light (0 to 1). The brightness factor of the day fades the field: 2.0 and
// above shows nothing, 1.0 shows every star at its own light. The blink texture, read along its
// width from the star's light and the blink offset, makes stars flicker. Added to the sky.
float4x4 WorldViewProj;
float MagnitudeFactor = 2.0;
float FlickeringSpeed = 1.8;
float BlinkOffset = 0.0;
Texture2D DiffTex;
Texture2D BlinkTex;

SamplerState StarSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

SamplerState BlinkSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Wrap;
    AddressV = Wrap;
};

BlendState AddLight
{
    BlendEnable[0] = TRUE;
    SrcBlend = ONE;
    DestBlend = ONE;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

// On the far plane behind what is already drawn, like the sky dome.
DepthStencilState NoDepthWrite
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

struct VIn
{
    float3 Pos : POSITION;
    float2 Uv : TEXCOORD0;
    float Light : COLOR0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    float2 Star : TEXCOORD1; // light, blink coordinate
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = mul(float4(v.Pos, 1), WorldViewProj);
    o.Pos.z = o.Pos.w;
    o.Uv = v.Uv;
    o.Star = float2(saturate(v.Light * (2.0 - MagnitudeFactor)), v.Light * 7.0 + BlinkOffset * FlickeringSpeed * 0.01);
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float blink = BlinkTex.Sample(BlinkSampler, float2(i.Star.y, 0.5)).r;
    float4 sprite = DiffTex.Sample(StarSampler, i.Uv);
    return float4(sprite.rgb * (i.Star.x * blink), 0);
}

technique11 RenderStars
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(AddLight, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepthWrite, 0);
        SetRasterizerState(NoCull);
    }
}
