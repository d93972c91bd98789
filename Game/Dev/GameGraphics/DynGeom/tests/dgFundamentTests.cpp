// Instanced foundations on the headless stand-in under shader instancing: foundations of one
// model share a key and a batch chain in each collection, their instance records follow the node
// with element 7 set to 1000.0, and their static batches keep them drawn across frames.
#include "ggFundament.h"
#include "dgInstancingTestSupport.h"
#include "sgMesh.h"

namespace
{
// The tests share one quad mesh, and Model wraps it in new nodes on each call, so separate
// foundations can meet in the same batch.
class DynFundamentTest : public dgTInstancingTestOn<mgMeshTest>
{
protected:
    DynFundamentTest() : dgTInstancingTestOn<mgMeshTest>(u"DynFundamentTest")
    {
        // Set in the constructor so that it is in place before the base SetUp runs.
        m_szEffectFile = "dgShaderInstancing.fx";
    }
    void SetUp() override
    {
        dgTInstancingTestOn<mgMeshTest>::SetUp();
        if (IsSkipped())
            return;
        // The controller has to exist before a foundation is initialised, since that is when its
        // instances are connected to batches.
        MakeController(dgInstancingSettingsXml("SHADER").c_str());
        m_pQuad = Quad("Data/fund.msh");
    }

    // A loaded foundation model: a named graphic whose first child is the mesh node.
    sgNodePtr Model(const char* name = "Data/fund")
    {
        sgNodePtr model(OX_NEW(20) sgGraphic());
        model->SetName(name);
        oxRefPtr<sgMesh> mesh = sgMesh::s_Create();
        // Takes the mesh loaded last, so a test that loads another one changes what later models
        // contain.
        mesh->SetMesh(oxString("Data/fund.msh"), mshMeshPtr(m_vMeshes.back()));
        model->AddChild(sgNodePtr(mesh.Get()));
        return model;
    }
    // Gives null when the instance has no record. The cast is there only to call GetGeometryBuffer
    // through a const reference; the record is not changed.
    static const f32* Record(const dgInstancing& instance)
    {
        const dgInstanceRecord* record = const_cast<dgInstancing&>(instance).GetGeometryBuffer();
        return record ? record->m_afMatrix : nullptr;
    }

    mshMesh* m_pQuad = nullptr;
};
} // namespace

TEST_F(DynFundamentTest, FoundationsOfOneModelShareTheKeyAndOneBatchChainPerCollection)
{
    ggFundamentPtr first(OX_NEW(20) ggFundament());
    ggFundamentPtr second(OX_NEW(20) ggFundament());
    ASSERT_TRUE(first->InitFromModel(Model()));
    ASSERT_TRUE(second->InitFromModel(Model()));
    // The model's name with _FU added is also the batch key looked up below.
    EXPECT_STREQ("Data/fund_FU", first->GetName().c_str());
    EXPECT_EQ(1u, first->GetNbChild());
    // Main and shadow instances live in separate banks, so each is checked against its own.
    for (bool shadow : {false, true})
    {
        SCOPED_TRACE(shadow ? "shadow" : "main");
        const dgInstancing& a = shadow ? first->GetShadowInstance() : first->GetMainInstance();
        const dgInstancing& b = shadow ? second->GetShadowInstance() : second->GetMainInstance();
        ASSERT_NE(nullptr, a.GetBatch());
        EXPECT_EQ(a.GetBatch(), b.GetBatch());
        // This is what lets the records survive ClearBatches between frames.
        EXPECT_FALSE(a.GetBatch()->IsClearEachFrame());
        EXPECT_TRUE(a.IsVisible() && b.IsVisible());
        // Both records fit in one batch, so the chain has length 1.
        EXPECT_EQ(1u, Ctrl().GetBank(shadow).GetBatchCount(oxString("Data/fund_FU")));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynFundamentTest, AModelWithoutAMeshChildBuildsNothing)
{
    sgNodePtr empty(OX_NEW(20) sgGraphic());
    sgNodePtr notMesh(OX_NEW(20) sgGraphic());
    notMesh->AddChild(sgNodePtr(OX_NEW(20) sgGraphic()));
    // Three ways to lack a mesh: no model at all, a model without children, and a first child that
    // is a plain graphic.
    for (const sgNodePtr& model : {sgNodePtr(), empty, notMesh})
    {
        ggFundamentPtr fundament(OX_NEW(20) ggFundament());
        EXPECT_FALSE(fundament->InitFromModel(model));
        EXPECT_EQ(nullptr, fundament->GetMainInstance().GetBatch());
        EXPECT_EQ(nullptr, fundament->GetShadowInstance().GetBatch());
    }
    // A refused model must not leave an empty key behind in the main bank.
    EXPECT_EQ(0u, Ctrl().GetBank(false).GetKeyCount());
}

TEST_F(DynFundamentTest, MovingRewritesBothRecordsAndAHiddenFoundationKeepsItsOldOnes)
{
    ggFundamentPtr fundament(OX_NEW(20) ggFundament());
    ASSERT_TRUE(fundament->InitFromModel(Model()));
    struct Step
    {
        const char* m_szCase;
        bool m_bVisible;
        f32 m_fMoveTo;
        f32 m_fRecordX;
    };
    // The steps run in order on one foundation. In the last one it is hidden before the move to 9,
    // so its records still hold the 7 written by the step before.
    const Step steps[] = {
        {"placed", true, 5.f, 5.f}, {"moved", true, 7.f, 7.f}, {"hidden then moved", false, 9.f, 7.f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_szCase);
        // Visibility is set before the update, because a hidden foundation declines the update
        // that would rewrite its records.
        fundament->SetVisible(step.m_bVisible);
        fundament->SetLocalMatrix(Placed(step.m_fMoveTo, 2.f, 1.f));
        fundament->UpdateWorldMatrix();
        EXPECT_EQ(step.m_bVisible, fundament->GetMainInstance().IsVisible());
        EXPECT_EQ(step.m_bVisible, fundament->GetShadowInstance().IsVisible());
        for (const f32* record : {Record(fundament->GetMainInstance()), Record(fundament->GetShadowInstance())})
        {
            ASSERT_NE(nullptr, record);
            // Elements 12 and 13 are the x and y translation, and element 0 is the scale given to
            // Placed. Element 7 would be 0 in a plain affine matrix, so 1000 shows that it was set
            // on purpose.
            EXPECT_FLOAT_EQ(step.m_fRecordX, record[12]);
            EXPECT_FLOAT_EQ(2.f, record[13]);
            EXPECT_FLOAT_EQ(1000.f, record[7]);
            EXPECT_FLOAT_EQ(1.f, record[0]);
        }
    }
}

TEST_F(DynFundamentTest, FoundationsStayDrawnAfterTheFrameClearsTheBatches)
{
    ggFundamentPtr first(OX_NEW(20) ggFundament());
    ggFundamentPtr second(OX_NEW(20) ggFundament());
    ASSERT_TRUE(first->InitFromModel(Model()));
    ASSERT_TRUE(second->InitFromModel(Model()));
    // Writes the instance records before the first pass draws them.
    first->UpdateWorldMatrix();
    second->UpdateWorldMatrix();
    // The second round matters most: it draws after ClearBatches with no update in between, so the
    // records must have been kept.
    for (u32 frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        for (u32 pass : {1u, 8u})
        {
            // Cleared for each pass, so the draws of one are not counted in the other.
            tfD3D11ClearCallLog();
            RenderPass(pass);
            const auto draws = Calls("DrawIndexed");
            ASSERT_EQ(1u, draws.size()) << "pass " << pass;
            // Two instances of a quad with 6 indices go out in one call of 12.
            EXPECT_EQ(2 * 6, draws[0][0]) << "pass " << pass;
        }
        Ctrl().ClearBatches();
    }
    // Hiding takes effect without a world update: the next pass draws 6 indices instead of 12.
    second->SetVisible(false);
    tfD3D11ClearCallLog();
    RenderPass(1);
    const auto draws = Calls("DrawIndexed");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(6, draws[0][0]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// A hidden foundation declines its own world update, so the chain above its mesh stays out of
// date; the mesh's update must still end (it once asked for its world matrix again from inside
// its update, without end) and follow the foundation once shown.
TEST_F(DynFundamentTest, TheMeshOfAHiddenMovedFoundationGetsItsWorldMatrixAndFollowsOnceShown)
{
    ggFundamentPtr fundament(OX_NEW(20) ggFundament());
    ASSERT_TRUE(fundament->InitFromModel(Model()));
    ASSERT_EQ(1u, fundament->GetNbChild());
    // The cast relies on the mesh node being the foundation's only child, as asserted just above.
    auto* mesh = static_cast<sgGraphic*>(fundament->GetChild(0).Get());
    fundament->SetLocalMatrix(Placed(5.f, 2.f, 1.f));
    // No UpdateWorldMatrix is called in this test; asking the mesh for its matrix brings the chain
    // up to date.
    EXPECT_FLOAT_EQ(5.f, mesh->GetWorldMatrix().m[12]);
    // Keeps the measured centre, so the test need not know where the mesh's own sphere lies.
    const f32 sphereAt5 = mesh->GetWorldSphere().center.x;
    fundament->SetVisible(false);
    fundament->SetLocalMatrix(Placed(9.f, 2.f, 1.f));
    // The move still marks the mesh as out of date, but the request below returns the matrix from
    // x = 5, since the hidden foundation has not taken over the 9.
    EXPECT_TRUE(mesh->NeedsWorldUpdate());
    EXPECT_FLOAT_EQ(5.f, mesh->GetWorldMatrix().m[12]);
    EXPECT_FLOAT_EQ(sphereAt5, mesh->GetWorldSphere().center.x);
    // Showing the foundation is enough for the pending move to arrive; the local matrix is not set
    // again.
    fundament->SetVisible(true);
    EXPECT_FLOAT_EQ(9.f, mesh->GetWorldMatrix().m[12]);
    // The move from 5 to 9 at scale 1 shifts the sphere by exactly 4.
    EXPECT_FLOAT_EQ(sphereAt5 + 4.f, mesh->GetWorldSphere().center.x);
    // The instance record has caught up as well, so what is drawn agrees with the node.
    EXPECT_FLOAT_EQ(9.f, Record(fundament->GetMainInstance())[12]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
