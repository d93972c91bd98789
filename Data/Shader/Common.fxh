// Declarations shared by the engine's effects.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;

struct VS_POS_IN
{
    float3 Pos : POSITION;
};
