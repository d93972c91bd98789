#pragma once
// Decides which parameter feeds an effect variable, from its name and string annotations:
// creators registered by variable name first, then the engine's matrices, lights and target
// size, the standard material's colours, scalars and texture slots, and last a "DefaultTex"
// annotation. The creator table is guarded by the factory's lock.
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "oxCriticalSection.h"
#include "oxString.h"
#include "oxVector.h"

class shdStdmat;

namespace ShaderDx11
{
class Param;

// The game layer's creators of further parameters.
class ParamCreator
{
public:
    virtual ~ParamCreator() = default;
    // A new parameter (owned by the caller) or null.
    virtual Param* Create(const oxString& name, const boost::shared_ptr<shdStdmat>& material,
                          const oxString& textureFolder, const oxVString& annotations) = 0;
};
typedef boost::shared_ptr<ParamCreator> ParamCreatorPtr;

class ParamFactory
{
public:
    ParamFactory() = default;
    ~ParamFactory() = default;
    ParamFactory(const ParamFactory&) = delete;
    ParamFactory& operator=(const ParamFactory&) = delete;

    // A second creator for one name is reported and refused: the first stays.
    void RegisterCreator(const oxString& name, const ParamCreatorPtr& creator);
    // A new parameter (owned by the caller) or null when nothing feeds the variable.
    Param* Create(const oxString& name, const boost::shared_ptr<shdStdmat>& material, const oxString& textureFolder,
                  const oxVString& annotations);

    // The value following the first even-placed name equal to name without case; null when none.
    // An odd list is reported and read up to its last whole pair.
    static const char* GetAnnotation(const oxVString& annotations, const char* name);
    // The texture a path names, through the getter the "Format" annotation chooses. A path that
    // is absolute or climbs out of the data folder gives the missing texture, with an error.
    static WrapperDx11::TexturePtr LoadTexture(const oxString& path, const oxVString& annotations);
    // The same without the path check.
    static WrapperDx11::TexturePtr LoadTextureByFormat(const oxString& path, const oxVString& annotations);
    // Relative and staying below the data folder.
    static bool IsDataPath(const oxString& path);
    // The parameter of a material texture slot: the slot's texture file when it holds one, else
    // a colour texture from the "Default" annotation, else null.
    static Param* CreateMaterialTextureParam(u32 slot, const boost::shared_ptr<shdStdmat>& material,
                                             const oxString& textureFolder, const oxVString& annotations);

private:
    std::unordered_map<std::string, ParamCreatorPtr> m_Map_;
    oxCriticalSection m_Lock;
};
} // namespace ShaderDx11
