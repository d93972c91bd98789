#pragma once
// Forward declarations of the Direct3D 11 / DXGI stand-in's types, for headers that only pass them on.
#include <cstdint>

enum DXGI_FORMAT : uint32_t;
struct DXGI_MODE_DESC;
struct D3D11_MAPPED_SUBRESOURCE;
struct D3D11_BOX;
class IDXGIFactory1;
class IDXGIAdapter1;
class IDXGIOutput;
class IDXGISwapChain;
class ID3D11Device;
class ID3D11DeviceContext;
class ID3D11Resource;
class ID3D11Buffer;
class ID3D11Texture2D;
class ID3D11Texture3D;
class ID3D11RenderTargetView;
class ID3D11DepthStencilView;
class ID3D11ShaderResourceView;
class ID3D11InputLayout;
class ID3D11RasterizerState;
class ID3D11BlendState;
class ID3D11DepthStencilState;
