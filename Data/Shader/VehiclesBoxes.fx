// The boxes far vehicles are drawn as: world-space corners with a colour each, drawn opaque
// with depth (technique "tVehiclesMiniboxes").
float4x4 ViewProj;

struct BoxIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
};

struct BoxOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

BoxOut BoxVS(BoxIn v)
{
    BoxOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Color = v.Color;
    return o;
}

float4 BoxPS(BoxOut i) : SV_Target
{
    return i.Color;
}

technique11 tVehiclesMiniboxes
{
    pass p0
    {
        VS_COMPILE_COMMAND BoxVS();
        PS_COMPILE_COMMAND BoxPS();
    }
}
