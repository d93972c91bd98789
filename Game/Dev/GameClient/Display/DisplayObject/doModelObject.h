#pragma once
// A display object whose node is one graphic holding its model, loaded through the model loader
// when its Setup asks for it, placed by the description's transform.
#include "doObject.h"
#include "mmTransform.h"

class doModelObject : public doObject
{
public:
    ~doModelObject() override { m_ptrNode = nullptr; }
    bool Destroy() override;
    sgNodePtr GetNodePtr() const override { return m_ptrNode; }

protected:
    // doObject's Setup; then, when loadModel is true, a graphic node holding the model (kept
    // also when nothing could be loaded).
    bool SetupModel(const doObjectDesc& desc, bool loadModel);

    sgNodePtr m_ptrNode;
};

// The least forms of the other display objects: trees and furniture build their graphic only
// when the description asks for it; foundations and graph nodes always; cities and planets
// leave theirs to their owners.
class doTree : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    // The node (when there is one) takes the transform as its local transform.
    void SetTransform(const mmTransform& transform) override;
    // The transform last given by the description or SetTransform.
    void GetTransform(mmTransform& out) const override { out = m_oTransform; }

private:
    mmTransform m_oTransform;
};
class doFurniture : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
};
class doGraphNode : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
};
class doFundation : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
};
class doCity : public doModelObject
{};
class doPlanet : public doModelObject
{};
