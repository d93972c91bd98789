#pragma once
// A building foundation drawn through instancing: the node never draws its mesh itself but
// holds one instance in the main collection and one in the shadow collection, connected under
// the key model name + "_FU" so every foundation of a model shares one batch chain, and pushes
// its world matrix into both. Foundations are static: their instances stay drawn from frame to
// frame until hidden.
#include "dgInstancing.h"
#include "ggNodeKinds.h"

class ggFundament : public ggTGraphicKind<ggEClassID_FUNDAMENT, true>
{
public:
    ggFundament() = default;
    // The handles that hold a batch disconnect, shadow first.
    ~ggFundament() override;

    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggFundament";
        return out;
    }
    // Only while the main instance is visible and the node moved: the world matrix, element 7
    // set to 1000.0 (read by the foundation shaders as a per-instance value), into both instances.
    void UpdateWorldMatrix() override;
    // Takes the model's first child, which must be a mesh node, names this node after the model
    // + "_FU", takes the model's box and transform, and connects both instances visible and kept
    // across frames. False for a model without a mesh child (nothing connected).
    virtual bool InitFromModel(const oxRefPtr<sgNode>& model);
    // Shows or hides the main instance, then the shadow instance.
    void SetVisible(bool visible);

    const dgInstancing& GetMainInstance() const { return m_MainInstance; }
    const dgInstancing& GetShadowInstance() const { return m_ShadowInstance; }
    // The instance record: the world matrix with element 7 replaced by 1000.0.
    static mmMatrix44 s_InstanceMatrix(const mmMatrix44& world);

private:
    void ConnectInstance(dgInstancing& instance, const mshMesh* mesh, bool shadow);

    dgInstancing m_MainInstance;
    dgInstancing m_ShadowInstance;
};
typedef oxRefPtr<ggFundament> ggFundamentPtr;
