/*
 * Supplies a texture parameter whose picture can differ from object to object. s_Register puts a
 * creator into the factory, the creator loads the default picture for each parameter it makes, and
 * Apply then chooses between that default and the object's own picture. Registration has to come
 * before materials ask for the name.
 */
#include "ggParamCommercialPicture.h"

#include <string>

#include "Effect.h"
#include "ParamFactory.h"
#include "mgDeviceContextLock.h"
#include "oxMem.h"
#include "sgRenderContext.h"

namespace
{
class ggCommercialPictureCreator : public ShaderDx11::ParamCreator
{
public:
    explicit ggCommercialPictureCreator(const char* defaultPicture) : m_sDefault(defaultPicture ? defaultPicture : "")
    {}
    ShaderDx11::Param* Create(const oxString&, const boost::shared_ptr<shdStdmat>&, const oxString&,
                              const oxVString& annotations) override
    {
        return OX_NEW(25) ggParamCommercialPicture(
            ShaderDx11::ParamFactory::LoadTextureByFormat(oxString(m_sDefault.c_str()), annotations));
    }

private:
    // A copy of the path, since Create runs long after the registering call and the caller's
    // pointer may be gone.
    std::string m_sDefault;
};
} // namespace

void ggParamCommercialPicture::Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader*, const mgRenderContext* context)
{
    const auto* scene = dynamic_cast<const sgRenderContext*>(context);
    const sgRenderValues* object = scene ? scene->m_pRenderValues : nullptr;
    // Under the device-context lock, as every texture binding (a worker may swap a handle).
    mgDeviceContextLock lock;
    effect.SetTexture(m_pVariable, object && object->m_pPicture ? object->m_pPicture : GetTexture());
}

bool ggParamCommercialPicture::s_Register(ShaderDx11::ParamFactory& factory, const char* defaultPicture)
{
    const oxVString none;
    // The name is probed by creating a parameter under it: a non-null result means it is taken,
    // and the probe is deleted. A second registration thus returns false and the first default
    // stays.
    if (ShaderDx11::Param* taken = factory.Create(oxString(s_szName), nullptr, oxString(), none))
    {
        OX_DELETE(taken);
        return false;
    }
    factory.RegisterCreator(oxString(s_szName),
                            ShaderDx11::ParamCreatorPtr(new ggCommercialPictureCreator(defaultPicture)));
    return true;
}
