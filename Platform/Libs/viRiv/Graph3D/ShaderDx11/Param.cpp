#include "Param.h"

#include "Effect.h"
#include "Texture.h"
#include "mgDeviceContextLock.h"

namespace ShaderDx11
{
void Param::Apply(WrapperDx11::Effect& effect, Shader*, const mgRenderContext*) { Set(effect); }

void Param::Set(WrapperDx11::Effect&) {}

void Param::GetValueText(oxString& out) const { out = "?!#"; }

const boost::shared_ptr<WrapperDx11::Texture>& ShaderTexturePtrParam::GetTexture() const { return *m_pHandle; }

void ShaderTexturePtrParam::Set(WrapperDx11::Effect& effect)
{
    // Under the device-context lock: a worker swapping a finished texture into this handle
    // holds it too, so the view read here is never one being released.
    mgDeviceContextLock lock;
    effect.SetTexture(m_pVariable, *m_pHandle);
}

void ShaderTexturePtrParam::GetValueText(oxString& out) const
{
    const WrapperDx11::Texture* texture = m_pHandle->get();
    const oxString* key = texture ? texture->GetCacheKey() : nullptr;
    out.Format("%p ... %s", (const void*)texture, key ? key->c_str() : "");
}
} // namespace ShaderDx11
