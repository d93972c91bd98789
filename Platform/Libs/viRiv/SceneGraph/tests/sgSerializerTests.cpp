// Model files: every node kind saved, loaded and saved again to the same bytes, the older
// graph entry, class 8, the camera model's older versions, chunks without markers and the older
// graphic record, "ps+" children in the side file, mesh and texture entries, the post-load pass,
// damaged files refused with the partial tree released, and loads from the stream cache.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "mgFormFixture.h"
#include "mgMeshTestFixture.h"
#include "Shader.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxFilePack.h"
#include "oxStreamBin.h"
#include "sgActor.h"
#include "sgCamera.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgNodeFactory.h"
#include "sgOcclusionCheck.h"
#include "sgSerializer.h"
#include "sgStreamCache.h"
#include "sgStringBank.h"

namespace
{
// Tests save with m_pEngine and read back through Load, which builds a throwaway engine, so a
// result comes from the file's bytes and not from state left by the save. Entry, HasEntry and
// WritePack go to the pack through oxFilePack directly, so a test can check or forge stored bytes
// without relying on the serializer.
class SerializerTest : public mgMeshTest
{
protected:
    SerializerTest() : mgMeshTest(u"SerializerTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // Cleared last, so that messages logged during the set-up do not enter the exact counts
        // the tests expect.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The engine goes before the file system and the base fixture are taken down, the reverse
        // of SetUp. Engines made inside the tests are locals and are gone by this point.
        m_pEngine = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        mgMeshTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }
    // A fresh engine: nothing cached from an earlier load or save.
    static sgNodePtr Load(const std::string& path)
    {
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        return engine->LoadGraph(oxString(path.c_str()));
    }
    // Gives empty bytes when the pack does not open as well as when the entry is absent. Two
    // failed reads would therefore compare equal, which is why callers check that one side is not
    // empty before comparing two entries.
    static mgBytes Entry(const std::string& pack, const char* entry)
    {
        oxFilePack file;
        oxStreamBin out;
        if (!file.Open(oxString(pack.c_str()), oxString("rb")) || !file.ExtractFile(oxString(entry), out))
            return mgBytes();
        return mgBytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    }
    // False also covers a pack that cannot be opened, so an expectation of false means something
    // only next to a true one on the same pack.
    static bool HasEntry(const std::string& pack, const char* entry)
    {
        oxFilePack file;
        return file.Open(oxString(pack.c_str()), oxString("rb")) && file.Contains(oxString(entry));
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded; the macros also need the return type to be void.
    static void WritePack(const std::string& path, const std::vector<std::pair<const char*, mgBytes>>& entries)
    {
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("wb")));
        for (const auto& [name, bytes] : entries)
        {
            oxStreamBin block;
            block.CopyFromBuffer(bytes.data(), (u32)bytes.size());
            ASSERT_TRUE(pack.AddFile(oxString(name), &block, (u32)bytes.size(), true));
        }
        ASSERT_TRUE(pack.Close());
    }
    // A node record of a plain node with the class identifier given.
    static mgBytes NodeRecord(u32 classId, const char* name, u32 children = 0)
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(name);
        mgBytes payload = mgWriteForm([&](oxStreamIO& s) { return node->Serialize(s); });
        mgByteWriter w;
        // The record is left open: the layout is tag, class, payload, child count, child records,
        // closing marker. Callers append the children and then the marker through Closed. The
        // payload is that of a plain node whatever class is given, which is how a record can claim
        // class 8 or 11.
        w.Tag(1).U32(classId).Raw(payload.data(), payload.size()).U32(children);
        return w.m_Bytes;
    }
    // Node name and mesh key are separate parameters, so a test can tell which of the two a save
    // or a load goes by, as with a node "other" that carries the mesh "reloadbox".
    sgMeshPtr Box(const char* name, const char* key)
    {
        sgMeshPtr mesh = sgMesh::s_Create();
        mesh->SetMesh(oxString(key), Built(key, BoxMesh(1.f, 1.f, 1.f)));
        mesh->SetName(name);
        return mesh;
    }
    // Direct children only, in order, with a space between them, so one comparison checks count,
    // order and names; a node without children gives an empty string.
    static std::string Names(const sgNodePtr& node)
    {
        std::string out;
        for (u32 i = 0; i < node->GetNbChild(); ++i)
            out += std::string(i ? " " : "") + node->GetChild(i)->GetName().c_str();
        return out;
    }

    sgGraphEnginePtr m_pEngine;
};

mgBytes Closed(mgBytes bytes)
{
    // Adds the marker that ends one chunk. The parameter is a copy, so the caller's bytes stay
    // open. Nested records need one such pair each, the innermost first.
    bytes.push_back(0xED);
    bytes.push_back(0xED);
    return bytes;
}
} // namespace

// Each kind goes through save, load by a fresh engine and save again, and the two graph entries
// must match byte for byte. That covers the stored fields without listing them, but a field still
// at its default would pass even if the load dropped it, so a new kind needs a row with values set
// away from the defaults.
TEST_F(SerializerTest, EveryKindRoundTripsToTheSameBytes)
{
    struct Row
    {
        const char* file;
        std::function<sgNodePtr()> make;
        u32 classId;
    };
    const std::vector<Row> rows = {
        {"node.sgbin", [] { return sgNode::s_Create(); }, sgEObjectClassID_NODE},
        {"graphic.sgbin",
         [] {
             sgGraphicPtr g = sgGraphic::s_Create();
             g->SetShadowCast(true);
             g->SetSortBias(2.5f);
             return sgNodePtr(g);
         },
         sgEObjectClassID_GRAPHIC},
        {"mesh.sgbin", [this] { return sgNodePtr(Box("box", "box")); }, sgEObjectClassID_MESH},
        {"light.sgbin",
         [] {
             sgLightPtr l = sgLight::s_Create();
             l->SetType(1);
             l->SetHotspot(0.5f);
             l->SetFalloff(0.75f);
             l->SetRange(12.f);
             l->SetAttenuated(true);
             l->SetInfluenceBias(0.125f);
             l->SetTargetName(oxString("aim"));
             return sgNodePtr(l);
         },
         sgEObjectClassID_LIGHT},
        {"camera.sgbin",
         [] {
             sgCameraPtr c = sgCamera::s_Create();
             c->GetCamera().m_fRoll = 0.25f;
             c->GetCamera().m_bOrtho = true;
             c->SetTargetName(oxString("aim"));
             return sgNodePtr(c);
         },
         sgEObjectClassID_CAMERA},
        {"dummy.sgbin", [] { return sgNodePtr(sgDummy::s_Create()); }, sgEObjectClassID_DUMMY},
        {"target.sgbin", [] { return sgNodePtr(sgTarget::s_Create()); }, sgEObjectClassID_TARGET},
        {"check.sgbin", [] { return sgNodePtr(sgOcclusionCheck::s_Create()); }, sgEObjectClassID_OCCLUSION_CHECK},
        {"actor.sgbin",
         [] {
             sgActorPtr a = sgActor::s_Create();
             a->SetSetting(7);
             a->SetRootMotion(true);
             return sgNodePtr(a);
         },
         sgEObjectClassID_ACTOR},
    };
    for (const Row& row : rows)
    {
        sgNodePtr node = row.make();
        // A node that already has a name keeps it; the others get one, so the name comparison
        // below works on a real string.
        if (!node->HasName())
            node->SetName("item");
        // The position has three different values and the scale is uneven, so a swapped or dropped
        // component changes the bytes or the tree.
        node->SetLocalTransform(P3f(1.f, 2.f, 3.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 2));
        sgNodePtr root = sgNode::s_Create();
        root->SetName("top");
        root->AddChild(node);
        const std::string first = PathOf(std::string("a_") + row.file);
        const std::string second = PathOf(std::string("b_") + row.file);
        ASSERT_TRUE(m_pEngine->SaveGraph(oxString(first.c_str()), root)) << row.file;
        // The entry is named after the file, in lower case: "fx.sgbin" holds "fx.sg" and
        // "Both.sgbin" is read from "both.sg". The two files of a row thus have different entry
        // names, and each has to be worked out from its own path.
        const std::string entry = sgSerializer::GetGraphEntryName(oxString(first.c_str())).c_str();
        const mgBytes written = Entry(first, entry.c_str());
        ASSERT_FALSE(written.empty()) << row.file;

        sgNodePtr loaded = Load(first);
        ASSERT_TRUE(loaded) << row.file;
        ASSERT_EQ(1u, loaded->GetNbChild()) << row.file;
        EXPECT_EQ(row.classId, loaded->GetChild(0)->GetClassID()) << row.file;
        EXPECT_STREQ(node->GetName().c_str(), loaded->GetChild(0)->GetName().c_str()) << row.file;
        ASSERT_TRUE(m_pEngine->SaveGraph(oxString(second.c_str()), loaded)) << row.file;
        EXPECT_EQ(written, Entry(second, sgSerializer::GetGraphEntryName(oxString(second.c_str())).c_str()))
            << row.file;
    }
    // The log is not cleared between rows, so this covers the whole table.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ASSERT));
}

// Three older forms, each fed in at its own level: entry names through LoadGraph, class 8 through
// SerializeNode on bare bytes, camera models through the camera's Serialize. A failure therefore
// points at the layer that broke.
TEST_F(SerializerTest, OlderEntriesClassEightAndCameraVersions)
{
    // The graph entry wins over "graph.bin"; "graph.bin" alone is read.
    const std::string both = PathOf("Both.sgbin"), old = PathOf("old.sgbin");
    // The root's name tells which entry was read. "graph.bin" is put in first, so taking simply
    // the first entry of the pack would give "old" and fail.
    WritePack(both, {{"graph.bin", Closed(NodeRecord(2, "old"))}, {"both.sg", Closed(NodeRecord(2, "new"))}});
    WritePack(old, {{"graph.bin", Closed(NodeRecord(2, "old"))}});
    EXPECT_STREQ("new", Load(both)->GetName().c_str());
    EXPECT_STREQ("old", Load(old)->GetName().c_str());

    // Class 8 reads as a plain node and is written back as 2.
    sgNodeFactory factory;
    sgSerializer serializer;
    sgNodePtr read;
    // SerializeNode works both ways: on a reading stream it makes the node and fills the pointer,
    // on a writing stream it stores the node the pointer holds. The same call is used for both
    // halves here.
    ASSERT_TRUE(mgReadForm(Closed(NodeRecord(8, "eight")),
                           [&](oxStreamIO& s) { return serializer.SerializeNode(s, read, factory); }));
    EXPECT_EQ(Closed(NodeRecord(2, "eight")),
              mgWriteForm([&](oxStreamIO& s) { return serializer.SerializeNode(s, read, factory); }));

    // Camera models of versions 100 (no roll, no orthographic fields) and 101 (roll).
    for (s32 version : {100, 101})
    {
        // A camera's chunk begins with the chunk of its plain node part, so the bytes of an
        // ordinary node serve as that part.
        sgNodePtr plain = sgNode::s_Create();
        plain->SetName("cam");
        const mgBytes node = mgWriteForm([&](oxStreamIO& s) { return plain->Serialize(s); });
        mgByteWriter w;
        // The camera's chunk has a tag, but the model's version inside it is a bare word followed
        // directly by the model's name.
        w.Tag(1).Raw(node.data(), node.size()).U32((u32)version).Str("model");
        for (f32 f : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 0.f, 0.f, 1.f})
            w.F32(f);
        for (int m = 0; m < 32; ++m)
            w.F32(m % 5 == 0 ? 1.f : 0.f);
        w.F32(1.2f).F32(1.5f).F32(0.5f).F32(900.f);
        // Version 100 goes from the far value straight to the target name. A reader that took a
        // roll regardless would swallow the first bytes of the string and lose its place, so the
        // target name checked below also proves that the right number of bytes was read.
        if (version == 101)
            w.F32(0.75f);
        w.Str("aim").Close();
        sgCameraPtr camera = sgCamera::s_Create();
        ASSERT_TRUE(mgReadForm(w.m_Bytes, [&](oxStreamIO& s) { return camera->Serialize(s); })) << version;
        EXPECT_EQ(900.f, camera->GetCamera().m_fFar) << version;
        EXPECT_EQ(version == 101 ? 0.75f : 0.f, camera->GetCamera().m_fRoll) << version;
        EXPECT_FALSE(camera->GetCamera().m_bOrtho) << version;
        EXPECT_STREQ("aim", camera->GetTargetName().c_str()) << version;
        EXPECT_STREQ("model", camera->GetCamera().m_Name.c_str()) << version;
    }
}

// Children whose name starts with "ps+" under a mesh node are kept out of the graph entry and put
// in a file next to the model, grouped by mesh name; a load joins the two again. The test looks at
// the entry alone, at the joined tree, and at the clean-up when nothing is left to put there.
TEST_F(SerializerTest, EffectDummiesGoToTheSideFile)
{
    const std::string path = PathOf("fx.sgbin");
    const std::string side = PathOf("fx.sgdummies");
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    sgMeshPtr body = Box("body", "bodymesh");
    sgNodePtr fire = sgNode::s_Create(), plain = sgNode::s_Create(), stray = sgNode::s_Create();
    fire->SetName("ps+fire");
    plain->SetName("plain");
    stray->SetName("ps+stray"); // under a node that is not a mesh: written nowhere
    // Added before "plain" on purpose of the check below: after a load the order is "plain
    // ps+fire", since the children of the entry come first and those of the side file are attached
    // behind them.
    body->AddChild(fire);
    body->AddChild(plain);
    root->AddChild(sgNodePtr(body));
    root->AddChild(stray);
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    ASSERT_TRUE(std::filesystem::exists(side));
    // The side file is written under a temporary name first; once the save is done that name must
    // be free again.
    EXPECT_FALSE(std::filesystem::exists(side + ".tmp"));

    // The graph entry alone holds the mesh with one child.
    sgNodeFactory factory;
    sgSerializer serializer;
    sgNodePtr entryOnly;
    // Reading the entry through SerializeNode leaves out the step that attaches the side file, so
    // this shows what the pack holds by itself. The stray node is absent here too, which the names
    // of the root's children prove.
    ASSERT_TRUE(mgReadForm(Entry(path, "fx.sg"),
                           [&](oxStreamIO& s) { return serializer.SerializeNode(s, entryOnly, factory); }));
    EXPECT_EQ("body", Names(entryOnly));
    EXPECT_EQ("plain", Names(entryOnly->GetChild(0)));

    sgNodePtr loaded = Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ("body", Names(loaded));
    EXPECT_EQ("plain ps+fire", Names(loaded->GetChild(0)));

    // Saved again without effect dummies: the old side file goes.
    fire->DetachFromParent();
    // The stray "ps+" node is still in the tree, but it hangs under a plain node and does not
    // count: with "ps+fire" gone there is nothing for the side file, and a stale one would bring
    // the dummy back on the next load.
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    EXPECT_FALSE(std::filesystem::exists(side));
}

TEST_F(SerializerTest, SideFileNamesAndFailedWrites)
{
    const std::string path = PathOf("names.sgbin");
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    root->AddChild(sgNodePtr(Box("body", "namesmesh")));
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    // Groups named with a separator or ".." are refused; the plain group still attaches.
    mgByteWriter w;
    // Layout of the side file: the number of groups, then for each group the mesh name, the number
    // of records and the records themselves, each with its closing marker.
    w.U32(3);
    for (const char* group : {"../body", "sub/body", "body"})
    {
        const mgBytes record = Closed(NodeRecord(2, "ps+fx"));
        w.Str(group).U32(1).Raw(record.data(), record.size());
    }
    {
        // The inner braces end the stream's life, which flushes and closes the file before the
        // load reads it.
        std::ofstream out(PathOf("names.sgdummies"), std::ios::binary);
        out.write((const char*)w.m_Bytes.data(), (std::streamsize)w.m_Bytes.size());
    }
    sgNodePtr loaded = Load(path);
    ASSERT_TRUE(loaded);
    // All three groups end in "body", so a reader that cut the path off the name would attach
    // three nodes instead of one. Reaching the third group also shows that the records of a
    // refused group are read past.
    EXPECT_EQ("ps+fx", Names(loaded->GetChild(0)));
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("dummies group name") != std::string::npos;
    }));

    // Damaged side files: counts beyond the bytes left, a name longer than the file, a cut record.
    // The model loads without its dummies and the side file is named in the report.
    mgBytes cutRecord = Closed(NodeRecord(2, "ps+fx"));
    // Three bytes take off the two marker bytes and the last byte of the four-byte child count, so
    // the record breaks off inside a number.
    cutRecord.resize(cutRecord.size() - 3);
    // In order: 268435456 groups in a file of four bytes; one group with 16777216 records and
    // nothing after the count; a name said to be 5000 bytes long with 9 bytes left; and the cut
    // record. The first three would make a reader that trusts its counts reserve or read far
    // beyond the file.
    const std::vector<mgBytes> damaged = {
        mgByteWriter().U32(0x10000000).m_Bytes, mgByteWriter().U32(1).Str("body").U32(0x01000000).m_Bytes,
        mgByteWriter().U32(1).U32(5000).Raw("body", 5).U32(0).m_Bytes,
        mgByteWriter().U32(1).Str("body").U32(1).Raw(cutRecord.data(), cutRecord.size()).m_Bytes};
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        // The unnamed stream is destroyed at the end of the statement, so the file is complete
        // before the load. Truncating drops the previous row's bytes, which could otherwise remain
        // behind a shorter row.
        std::ofstream(PathOf("names.sgdummies"), std::ios::binary | std::ios::trunc)
            .write((const char*)damaged[i].data(), (std::streamsize)damaged[i].size());
        m_Log.Clear();
        sgNodePtr partial = Load(path);
        ASSERT_TRUE(partial) << i;
        // Holds for the cut record too, whose group name is valid: a half-read dummy is not
        // attached.
        EXPECT_EQ(0u, partial->GetChild(0)->GetNbChild()) << i;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Failed to read " + PathOf("names.sgdummies"))) << i;
    }

    // A side file that cannot be replaced keeps what was there; no temporary file stays.
    const std::string blocked = PathOf("blocked.sgbin");
    // A directory with something in it stands where the side file belongs. A file cannot be
    // renamed over it, and a plain remove cannot delete it, so the last step of writing the side
    // file has to fail.
    std::filesystem::create_directories(PathOf("blocked.sgdummies") + "/inside");
    sgNodePtr fx = sgNode::s_Create();
    fx->SetName("ps+fx");
    root->GetChild(0)->AddChild(fx);
    m_Log.Clear();
    // The save still succeeds, as the pack itself was written; the side file's failure shows in
    // the log alone, as a build error and not as an ordinary one.
    EXPECT_TRUE(m_pEngine->SaveGraph(oxString(blocked.c_str()), root));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("blocked.sgdummies")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("blocked.sgdummies.tmp")));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "failed to open file <" + PathOf("blocked.sgdummies") + ">"));
}

TEST_F(SerializerTest, MeshEntriesAndThePostLoadPass)
{
    const std::string path = PathOf("meshes.sgbin");
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    // Two nodes share the key "shared", and the third is the exception: the mesh of the node named
    // "BASEMENT" gets no entry in the pack. Finding "shared" rules out that "under" is absent
    // merely because the pack did not open.
    root->AddChild(sgNodePtr(Box("left", "shared")));
    root->AddChild(sgNodePtr(Box("right", "shared")));
    root->AddChild(sgNodePtr(Box("BASEMENT", "under")));
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    EXPECT_TRUE(HasEntry(path, "shared"));
    EXPECT_FALSE(HasEntry(path, "under"));

    // The post-load pass: graphics shown, targets bound, false for a mesh node without mesh.
    sgSerializer serializer;
    sgLightPtr light = sgLight::s_Create();
    // The node is called "left", so binding a target by name ignores case. The light is added
    // after the save, straight into the live tree: the pass works on any tree, not just on one
    // fresh from a file.
    light->SetTargetName(oxString("LEFT"));
    root->AddChild(sgNodePtr(light));
    sgGraphicPtr shown = sgGraphic::s_Create();
    root->AddChild(sgNodePtr(shown));
    EXPECT_TRUE(serializer.PostLoad(*m_pEngine, root));
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(root->GetChild(0).Get(), light->GetTarget().Get());
    // A single mesh node without a mesh turns the result of the whole pass to false, though the
    // rest of the tree is the same that passed just before.
    root->AddChild(sgNodePtr(sgMesh::s_Create()));
    EXPECT_FALSE(serializer.PostLoad(*m_pEngine, root));
}

TEST_F(SerializerTest, ALoadedActorSetsItsHierarchyUpInThePostLoadPass)
{
    const std::string path = PathOf("actor_tree.sgbin");
    sgNodePtr graph = sgNode::s_Create();
    graph->SetName("Hero");
    sgNodePtr bip = sgNode::s_Create();
    bip->SetName("Bip01");
    graph->AddChild(bip);
    sgActorPtr actor = sgActor::s_Create();
    m_pEngine->AddToRoot(sgNodePtr(actor));
    // The set-up before the save gives the actor a name made from the graph's name, so "Hero"
    // reaches the file as part of the actor's own name.
    actor->SetupHierarchy(graph, *m_pEngine);
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    root->AddChild(sgNodePtr(actor));
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));

    sgNodePtr loaded = Load(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(1u, loaded->GetNbChild());
    ASSERT_TRUE(loaded->GetChild(0)->IsClassCompatible(sgEObjectClassID_ACTOR));
    // The class check above guards this cast, which checks nothing itself.
    sgActor& back = static_cast<sgActor&>(*loaded->GetChild(0));
    sgSerializer serializer;
    EXPECT_TRUE(serializer.PostLoad(*m_pEngine, loaded));
    // One "_ACTOR" for each set-up: the first came before the save, the second is added by the
    // post-load pass to the name that was loaded.
    EXPECT_STREQ("Hero_ACTOR_ACTOR", back.GetName().c_str());
    ASSERT_EQ(1u, back.GetNbChild());
    EXPECT_STREQ("MotionBlendingNode", back.GetChild(0)->GetName().c_str());
    ASSERT_NE(nullptr, back.GetBipRoot());
    // Compares pointers, so the root bone must be the node inside the loaded tree, directly under
    // the one blending node, and not some equal node from elsewhere.
    EXPECT_EQ(back.GetChild(0)->GetChild(0).Get(), back.GetBipRoot());
}

TEST_F(SerializerTest, DamagedFilesGiveNoRoot)
{
    mgBytes deep;
    // Each record announces one child and the next record stands in that place, so the reader is
    // led 300 levels down. No closing markers follow, and the last record announces a child that
    // is not there.
    for (int i = 0; i < 300; ++i)
    {
        const mgBytes record = NodeRecord(2, "n", 1);
        deep.insert(deep.end(), record.begin(), record.end());
    }
    // 2147483647 children are announced, while only the two marker bytes added below come after
    // the count.
    mgBytes hugeCount = NodeRecord(2, "n", 0x7FFFFFFF);
    mgBytes cut = Closed(NodeRecord(2, "root", 1));
    // Six bytes take off the marker and the whole four-byte child count, so the entry ends right
    // after the node's payload.
    cut.resize(cut.size() - 6);
    struct Row
    {
        const char* file;
        mgBytes entry;
        const char* message;
    };
    // The factory makes nothing for class 11, which gives a message of its own. The other rows
    // fail while reading, and a null message there means that the factory message must not appear.
    const std::vector<Row> rows = {
        {"unknown.sgbin", Closed(NodeRecord(11, "game kind")), "Factory not ready."},
        {"deep.sgbin", deep, nullptr},
        {"count.sgbin", Closed(hugeCount), nullptr},
        {"cut.sgbin", cut, nullptr},
    };
    for (const Row& row : rows)
    {
        const std::string path = PathOf(row.file);
        // The list holds bare pointers, so the entry name is made inside the call: temporaries
        // last until the end of the statement. Building the list in a variable first would leave
        // the pointer dangling.
        WritePack(path, {{sgSerializer::GetGraphEntryName(oxString(path.c_str())).c_str(), row.entry}});
        m_Log.Clear();
        // The pointer must be null even though nodes had already been made when the read failed; a
        // partial tree is not handed out.
        EXPECT_FALSE(Load(path)) << row.file;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "sgSerializer: " + path + " holds no readable graph")) << row.file;
        const size_t expected = row.message ? 1u : 0u;
        EXPECT_EQ(expected, m_Log.Count(oxLogType_ASSERT, row.message ? row.message : "Factory not ready."))
            << row.file;
    }
    m_Log.Clear();
    // A file that does not exist is reported differently from a damaged one: as an assert that
    // names the old entry, not as an error about an unreadable graph.
    const std::string missing = PathOf("missing.sgbin");
    EXPECT_FALSE(Load(missing));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, missing + " is missing 'Graph.bin'"));
}

// Follows one texture from a material slot into the pack: the image is stored under its own path
// next to the mesh, and its entry reads back as a texture. The shader, the material's slot and the
// image have to be in place before the mesh is initialised, as it takes its materials from the
// load context.
TEST_F(SerializerTest, TexturesOfTheMeshShadersAreSavedAsImagesInThePack)
{
    // A DDS file in the data folder (texture paths stay inside it), then a mesh whose material
    // takes it in its first slot.
    const std::string image = "Data/Shader/sgwood" + std::to_string(getpid()) + ".dds";
    // Listed before the file is made, so an assertion that leaves the test early cannot skip this
    // step.
    m_vFiles.push_back(image);
    WrapperDx11::TexturePtr colour =
        mgEngineDx::s_GetInstance()->GetTextureCtrl()->GetColorTexture(mgColor(200, 100, 50, 255));
    ASSERT_TRUE(colour && colour->SaveDDS(oxString(image.c_str())));
    const std::string shader =
        WriteShader("SgTextured", "float4x4 World; float4x4 ViewProj; Texture2D DiffTex; SamplerState S;\n"
                                  "float4 VS(float3 p : POSITION, float3 n : NORMAL) : SV_Position\n"
                                  "{ return mul(mul(float4(p + n * 0, 1), World), ViewProj); }\n"
                                  "float4 PS() : SV_Target { return DiffTex.Sample(S, float2(0.5, 0.5)); }\n"
                                  "technique11 t { pass p { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }\n");
    mshLoadContext context = Context(BoxMesh(1.f, 1.f, 1.f));
    context.m_vMaterials[0]->m_ShaderName = oxFixedString(shader.c_str());
    boost::shared_ptr<shdTexture> map(new shdTexture());
    map->m_FileName = image.c_str();
    context.m_vMaterials[0]->m_aSlots[0].m_pTexmap = map;
    mshMeshPtr mesh = NewMesh();
    ASSERT_TRUE(mesh->InitFromLoadContext(oxString("textured"), context));

    const std::string path = PathOf("textured.sgbin");
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    // Two nodes with different keys hold the same mesh, so the save comes across the mesh and its
    // texture twice.
    for (const char* name : {"one", "two"})
    {
        sgMeshPtr node = sgMesh::s_Create();
        node->SetMesh(oxString(name), mesh);
        root->AddChild(sgNodePtr(node));
    }
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    // Pack keys are lower case.
    const mgBytes entry = Entry(path, ("data/shader/sgwood" + std::to_string(getpid()) + ".dds").c_str());
    ASSERT_FALSE(entry.empty());
    // The entry is a buffer holding the image: it reads back into a texture of the same size.
    WrapperDx11::TexturePtr back = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(mgReadForm(entry, [&](oxStreamIO& s) { return back->Serialize(s); }));
    EXPECT_EQ(colour->GetWidth(), back->GetWidth());
    EXPECT_EQ(colour->GetHeight(), back->GetHeight());
    // The nodes were given the keys "one" and "two", yet the entry goes by the name the mesh was
    // initialised with.
    EXPECT_TRUE(HasEntry(path, "textured"));
}

namespace
{
// Records written by hand, with chunk markers or, as older files store them, with the bare
// version word and no markers.
struct HandChunks
{
    // Switches Open and End together: with markers a chunk has a tag and an end, without them a
    // version word in front and nothing behind. Set it before the first record, as the chunks nest
    // and one entry cannot mix the two forms.
    bool marked = true;
    u32 graphicVersion = 2;
    mgByteWriter w;

    void Open(u32 version)
    {
        if (marked)
            w.Tag(version);
        else
            w.U32(version);
    }
    void End()
    {
        if (marked)
            w.Close();
    }
    // Three chunks: the node's own and, inside it, one for the user flags and one for the
    // transform. Of the transform only x is a parameter, so each node can be told apart by
    // position; the target written with 7 reads back at (7, 2, 3).
    void Node(const char* name, f32 x, u8 userFlags)
    {
        Open(3);
        w.Str(name);
        Open(2);
        w.U8(userFlags);
        End();
        Open(1);
        for (f32 f : {x, 2.f, 3.f, 1.f, 1.f, 2.f, 0.f, 0.f, 0.f, 1.f})
            w.F32(f);
        End();
        w.U8(1);
        End();
    }
    void Graphic(const char* name)
    {
        Open(graphicVersion);
        Node(name, 4.f, 0);
        w.U8(0).U8(1); // hidden, visible
        for (f32 f : {-1.f, -2.f, -3.f, 1.f, 2.f, 3.f})
            w.F32(f);
        w.U32(100).F32(0.f).F32(1.f).F32(0.f).F32(4.f);
        w.U8(1).U8(0).U8(1).U8(1); // box shown, sphere not, shadow cast and received
        // The first version has one more byte ahead of the last float. A reader that did not take
        // it would read the float one byte off. Its value does not come back: a later save writes
        // the current layout, which has no such byte.
        if (graphicVersion < 2)
            w.U8(9);
        w.F32(0.5f);
        End();
    }
    // The light model's own chunk, as the model writes it, its markers taken off when unmarked.
    void Light(const char* name, const mgBytes& model)
    {
        Open(1);
        Node(name, 5.f, 0);
        // The model's opening takes 6 bytes, two of marker and four of version, and its end two
        // more, hence 6 skipped and 8 fewer in all. The version is put back as a bare word and has
        // to match the one the model writes. The rest is copied as it is, which holds only while
        // the model nests no chunk of its own.
        if (marked)
            w.Raw(model.data(), model.size());
        else
            w.U32(1).Raw(model.data() + 6, model.size() - 8);
        w.F32(0.f).F32(0.f).F32(1.f).F32(0.25f).Str("aim");
        End();
    }
    // Leaves the record's chunk open after the child count. The caller writes exactly that many
    // child records and then calls End. The payload is a callback because it belongs between the
    // class and the count.
    void Record(u32 classId, const std::function<void()>& payload, u32 children)
    {
        Open(1);
        w.U32(classId);
        payload();
        w.U32(children);
    }
};
} // namespace

TEST_F(SerializerTest, ChunksWithoutTheFlagBitAreReadWithoutMarkers)
{
    mgLight model;
    model.m_uKind = 1;
    model.m_fAttenuationEnd = 12.f;
    model.m_bAttenuationEnabled = true;
    model.m_Name = "aim";
    const mgBytes modelBytes = mgWriteForm([&](oxStreamIO& s) { return model.Serialize(s); });
    // Light subtracts 8 from this size, which is unsigned and would wrap round to a huge length if
    // the model were shorter.
    ASSERT_GT(modelBytes.size(), 8u);
    // top (node) > g (graphic), lamp (light), d (dummy) > t (target)
    const auto entry = [&](bool marked, u32 graphicVersion) {
        // The graphic and the light are ended before their next sibling starts. The dummy stays
        // open around its target, so the three calls of End in a row close the target, the dummy
        // and the top node.
        HandChunks h;
        h.marked = marked;
        h.graphicVersion = graphicVersion;
        h.Record(
            sgEObjectClassID_NODE, [&] { h.Node("top", 0.f, 0); }, 3);
        h.Record(
            sgEObjectClassID_GRAPHIC, [&] { h.Graphic("g"); }, 0);
        h.End();
        h.Record(
            sgEObjectClassID_LIGHT, [&] { h.Light("lamp", modelBytes); }, 0);
        h.End();
        h.Record(
            sgEObjectClassID_DUMMY, [&] { h.Node("d", 6.f, 3); }, 1);
        h.Record(
            sgEObjectClassID_TARGET, [&] { h.Node("t", 7.f, 0); }, 0);
        h.End();
        h.End();
        h.End();
        return h.w.m_Bytes;
    };
    // What the other forms must turn into when saved. It is written by hand too, and the first row
    // checks it against the real writer by loading this very form and saving it.
    const mgBytes golden = entry(true, 2);
    struct Row
    {
        const char* file;
        bool marked;
        u32 graphicVersion;
    };
    // The two switches in all four combinations, so unmarked chunks and the extra byte of the
    // older graphic are tried apart and together.
    const Row rows[] = {{"Marked.sgbin", true, 2},
                        {"Unmarked.sgbin", false, 2},
                        {"GraphicOne.sgbin", true, 1},
                        {"UnmarkedGraphicOne.sgbin", false, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        const std::string path = PathOf(row.file);
        const mgBytes bytes = entry(row.marked, row.graphicVersion);
        WritePack(path, {{sgSerializer::GetGraphEntryName(oxString(path.c_str())).c_str(), bytes}});
        m_Log.Clear();
        sgNodePtr loaded = Load(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ERROR_BUILD));
        ASSERT_EQ("g lamp d", Names(loaded));
        sgNodePtr lamp = loaded->GetChild(1);
        // Makes the casts below valid, since a static cast does not check the kind.
        ASSERT_EQ(sgEObjectClassID_LIGHT, lamp->GetClassID());
        EXPECT_EQ(12.f, static_cast<sgLight&>(*lamp).GetRange());
        EXPECT_EQ(0.25f, static_cast<sgLight&>(*lamp).GetInfluenceBias());
        EXPECT_EQ(3, loaded->GetChild(2)->GetUserFlags());
        EXPECT_EQ(sgEObjectClassID_TARGET, loaded->GetChild(2)->GetChild(0)->GetClassID());
        EXPECT_EQ(P3f(7, 2, 3), loaded->GetChild(2)->GetChild(0)->GetLocalTransform().m_Position);
        // Saved again: the current layout, byte for byte what the hand wrote with markers.
        const std::string again = PathOf(std::string("again_") + row.file);
        ASSERT_TRUE(m_pEngine->SaveGraph(oxString(again.c_str()), loaded));
        EXPECT_EQ(golden, Entry(again, sgSerializer::GetGraphEntryName(oxString(again.c_str())).c_str()));
    }
}

TEST_F(SerializerTest, LoadingMeshesTakesThemByNodeNameAndAForcedReloadReadsTheFileAsItIsNow)
{
    const std::string path = PathOf("reload.sgbin");
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    sgMeshPtr named = Box("reloadbox", "reloadbox");
    sgMeshPtr other = Box("other", "reloadbox"); // named unlike its mesh
    root->AddChild(sgNodePtr(named));
    root->AddChild(sgNodePtr(other));
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));
    // A first load puts the unit box into the mesh bank; the file then gets a box 3 wide.
    ASSERT_TRUE(Load(path));
    // The new mesh has the same name but another width, so the width of a loaded box tells its
    // source: 1 is the mesh bank, 3 the file.
    named->SetMesh(oxString("reloadbox"), Built("reloadbox", BoxMesh(3.f, 1.f, 1.f)));
    // This node shares the mesh called "reloadbox", so nothing in the pack goes by its own name.
    // Loads that ask by node name find no mesh for it, hence the zeros in the table.
    other->SetMesh(oxString("other"), named->GetMesh());
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), root));

    // Returns 0 for a node without a mesh, the value the table uses for that case. The cast relies
    // on both children being mesh nodes.
    const auto width = [](const sgNodePtr& node) {
        const mshMeshPtr& mesh = static_cast<sgMesh&>(*node).GetMesh();
        return mesh ? mesh->GetBoundingBox().p1.x - mesh->GetBoundingBox().p0.x : 0.f;
    };
    struct Row
    {
        const char* what;
        bool loadMeshes, force;
        f32 namedWidth, otherWidth; // 0: no mesh
    };
    // Without either flag the record's key finds the bank's mesh; the flags ask the loader for the
    // node's name, and only a forced reload reads the file again.
    const Row rows[] = {{"neither flag", false, false, 1.f, 1.f},
                        {"load meshes", true, false, 1.f, 0.f},
                        {"force reload", false, true, 3.f, 0.f},
                        {"both", true, true, 3.f, 0.f}};
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Twice: from the pack, then from the engine's stream cache.
        for (int pass = 0; pass < 2; ++pass)
        {
            m_Log.Clear();
            sgNodePtr loaded = engine->LoadGraph(oxString(path.c_str()), row.loadMeshes, row.force);
            ASSERT_TRUE(loaded);
            ASSERT_EQ("reloadbox other", Names(loaded));
            EXPECT_FLOAT_EQ(row.namedWidth, width(loaded->GetChild(0))) << pass;
            EXPECT_FLOAT_EQ(row.otherWidth, width(loaded->GetChild(1))) << pass;
            const size_t missing = row.otherWidth == 0.f ? 1u : 0u;
            EXPECT_EQ(missing, m_Log.Count(oxLogType_ERROR, "Could not find this mesh : other in current file system."))
                << pass;
            sgSerializer serializer;
            // The post-load pass must fail exactly in the rows where the second node is left
            // without a mesh.
            EXPECT_EQ(missing == 0, serializer.PostLoad(*engine, loaded)) << pass;
        }
    }
    engine->GetStreamCache().Clear();
}

namespace
{
// Everything a load sets on the nodes of a tree, the stored fields and the rest, one line a node.
std::string Describe(const sgNodePtr& node, int depth = 0)
{
    std::ostringstream out;
    // Hexadecimal floats are printed exactly, so a difference in the last bit shows where the
    // default six digits would hide it. The type name tells apart classes that share a class
    // identifier, and the casts to u32 keep a byte from being printed as a character.
    out << std::hexfloat << std::string(depth * 2, ' ') << node->GetClassID() << ' ' << typeid(*node).name() << " '"
        << (node->HasName() ? node->GetName().c_str() : "-") << "' user " << (u32)node->GetUserFlags() << " node "
        << (u32)node->GetNodeFlags() << " update " << node->NeedsWorldUpdate();
    const mmTransform& t = node->GetLocalTransform();
    for (f32 f : {t.m_Position.x, t.m_Position.y, t.m_Position.z, t.m_Rotation.x, t.m_Rotation.y, t.m_Rotation.z,
                  t.m_Rotation.w, t.m_Scale.x, t.m_Scale.y, t.m_Scale.z})
        out << ' ' << f;
    out << " father '" << (node->GetParent() ? node->GetParent()->GetName().c_str() : "") << "' graphics "
        << node->GetGraphicCount();
    // A compatibility test, so kinds derived from the graphic print these fields as well; the
    // light further down is matched by its exact class.
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        const sgGraphic& g = static_cast<const sgGraphic&>(*node);
        const mmAABB& box = g.GetBoundingBox();
        const mmSphere& sphere = g.GetBoundingSphere();
        out << " | flags " << (u32)g.GetGraphicFlags() << " box " << box.p0.x << ' ' << box.p0.y << ' ' << box.p0.z
            << ' ' << box.p1.x << ' ' << box.p1.y << ' ' << box.p1.z << " sphere " << sphere.center.x << ' '
            << sphere.center.y << ' ' << sphere.center.z << ' ' << sphere.radius << " bias " << g.GetSortBias();
    }
    if (node->GetClassID() == sgEObjectClassID_LIGHT)
    {
        const sgLight& l = static_cast<const sgLight&>(*node);
        // Relies on each light having a model.
        const mgLight& m = *l.GetModel();
        out << " | light " << m.m_uKind << ' ' << m.m_bEnabled << ' ' << m.m_fIntensity << ' ' << m.m_Color.GetARGB()
            << ' ' << m.m_SecondColor.GetARGB() << ' ' << m.m_ThirdColor.GetARGB() << ' ' << m.m_fAttenuationEnd << ' '
            << m.m_fAttenuationStart << ' ' << m.m_fValueA << ' ' << m.m_fValueB << ' ' << m.m_fAngle << ' '
            << m.m_fRoll << ' ' << m.m_bFlagA << m.m_bAttenuationEnabled << m.m_bFlagB << m.m_bOrthographic << ' '
            << m.m_fValueC << ' ' << m.m_uValueD << " '" << m.m_Name.c_str() << "' '" << m.m_SecondName.c_str()
            << "' direction " << l.GetDirection().x << ' ' << l.GetDirection().y << ' ' << l.GetDirection().z
            << " bias " << l.GetInfluenceBias() << " target '" << l.GetTargetName().c_str() << "' "
            << (l.GetTarget() ? "bound" : "unbound");
    }
    out << '\n';
    // The deeper indent records the nesting, so a node moved to another parent changes the text
    // even when the order of the lines stays the same.
    for (u32 i = 0; i < node->GetNbChild(); ++i)
        out << Describe(node->GetChild(i), depth + 1);
    return out.str();
}

// A graphic kind of a mod, counting the records it reads.
class CountedGraphic : public sgGraphic
{
public:
    // Runs for writes as well as reads. The tests set the counter to zero directly before a load
    // and save nothing before looking at it, so what they see are reads.
    bool Serialize(oxStreamIO& stream) override
    {
        ++s_uReads;
        return sgGraphic::Serialize(stream);
    }
    static inline u32 s_uReads = 0;
};

class CountedGraphicCreator : public sgNodeCreator
{
public:
    void Create(sgNodePtr& out, u32 classId) override
    {
        // Leaving the pointer untouched passes the request on to the other creators, so a creator
        // must not set it for a class that is not its own.
        if (classId != sgEObjectClassID_GRAPHIC || !m_bOn)
            return;
        ++m_uMade;
        out = sgNodePtr(OX_NEW(sgNodeAllocator) CountedGraphic());
    }
    u32 m_uMade = 0;
    bool m_bOn = true; // off: leaves graphics to the default creator
};

// Makes the lights, holding on to the models they were made with.
class ModelHoldingCreator : public sgNodeCreator
{
public:
    void Create(sgNodePtr& out, u32 classId) override
    {
        if (classId != sgEObjectClassID_LIGHT)
            return;
        sgLightPtr light = sgLight::s_Create();
        // The extra reference is taken before the light's record is read, so the list keeps the
        // model in the state it was created in, and the light is no longer its sole owner.
        m_vModels.push_back(light->GetModel());
        out = sgNodePtr(light);
    }
    std::vector<oxRefPtr<mgLight>> m_vModels;
};

// A model of every kind the cache decodes: unnamed and named nodes, graphics with stored flags,
// box, sphere and bias, lights with their model, direction, bias and target name, nested.
sgNodePtr DecodedKindsModel()
{
    // The tree is: "model" over an unnamed group and an unnamed plain node; the group over two
    // graphics, both named "part"; the first of them over "lamp", the second over an unnamed
    // light. The tests count the name "part", two for each tree, and reach the first graphic as
    // child 0 of child 0, so changes here affect them.
    sgNodePtr root = sgNode::s_Create();
    root->SetName("model");
    sgNodePtr group = sgNode::s_Create();
    group->SetUserFlags(5);
    // A quarter turn about z, as the last component is w.
    group->SetLocalTransform(P3f(1.f, 2.f, 3.f), mmQuat(0.f, 0.f, 0.7071068f, 0.7071068f), P3f(2.f, 2.f, 2.f));
    root->AddChild(group);
    sgGraphicPtr g = sgGraphic::s_Create();
    g->SetName("part");
    g->SetHidden(true);
    g->SetShadowCast(true);
    g->SetShowBBox(true);
    g->SetShadowReceive(false);
    g->SetBoundingBox(mmAABB(P3f(-1.f, -2.f, -3.f), P3f(1.f, 2.f, 3.f)));
    g->SetBoundingSphere(P3f(0.f, 1.f, 0.f), 4.f);
    g->SetSortBias(2.5f);
    g->SetNodeFlags(0);
    group->AddChild(sgNodePtr(g));
    sgLightPtr l = sgLight::s_Create();
    l->SetName("lamp");
    l->SetType(sgLight::TYPE_SPOT);
    l->SetHotspot(0.5f);
    l->SetFalloff(0.75f);
    l->SetRange(12.f);
    l->SetAttenuated(true);
    l->SetIntensity(3.f);
    l->SetColor(1, mgColor(10, 20, 30, 40));
    l->SetDirection(P3f(0.f, 1.f, 0.f));
    l->SetInfluenceBias(0.125f);
    l->SetTargetName(oxString("part"));
    g->AddChild(sgNodePtr(l));
    sgGraphicPtr second = sgGraphic::s_Create();
    second->SetName("part");
    group->AddChild(sgNodePtr(second));
    // Older writers kept the target in the light model's name.
    sgLightPtr older = sgLight::s_Create();
    older->GetModel()->m_Name = "old aim";
    second->AddChild(sgNodePtr(older));
    root->AddChild(sgNode::s_Create());
    return root;
}
} // namespace

TEST_F(SerializerTest, LoadsFromTheStreamCacheMakeTheTreeTheFirstReadMade)
{
    struct Row
    {
        const char* what;
        std::function<sgNodePtr()> make;
        bool decoded; // the cache keeps the decoded graph
    };
    // Both rows use the same tree; the second adds one mesh node, and that is enough for the cache
    // to hold the file without a decoded graph. Either way the loads must agree.
    const std::vector<Row> rows = {
        {"nodes, graphics and lights", [] { return DecodedKindsModel(); }, true},
        {"with a mesh node",
         [this] {
             sgNodePtr root = DecodedKindsModel();
             root->GetChild(0)->AddChild(sgNodePtr(Box("box", "box")));
             return root;
         },
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string path = PathOf(std::string(row.decoded ? "decoded" : "mesh") + ".sgbin");
        // The model is a temporary that is released at the end of this statement, so its names are
        // not part of the counts taken below.
        ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), row.make()));
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        // Three loads kept alive together: the first reads the pack, the others the cache.
        std::vector<sgNodePtr> loads;
        for (int i = 0; i < 3; ++i)
        {
            // Every load, from the cache too, changes the hierarchy stamp once it is done.
            const u32 stamp = sgNode::s_GetHierarchyStamp();
            loads.push_back(engine->LoadGraph(oxString(path.c_str())));
            ASSERT_TRUE(loads.back()) << i;
            EXPECT_NE(stamp, sgNode::s_GetHierarchyStamp()) << i;
        }
        // Described after all three loads are done, so a later load that altered the first tree
        // would show as a difference too.
        const std::string first = Describe(loads[0]);
        EXPECT_EQ(first, Describe(loads[1]));
        EXPECT_EQ(first, Describe(loads[2]));
        sgCachedStreamPtr cached = engine->GetStreamCache().Find(oxString(path.c_str()));
        ASSERT_TRUE(cached);
        EXPECT_EQ(row.decoded, cached->m_pImage != nullptr);
        // Each load holds its names once; the decoded graph once more, until the cache lets it go.
        const oxString part("part");
        // Two nodes named "part" in each of three loads make 6; the decoded graph adds its own 2,
        // so the first row expects 8 and the row with the mesh 6.
        EXPECT_EQ(3u * 2u + (row.decoded ? 2u : 0u), sgGetStringBank().GetCount(part));
        // Saved again, a load from the cache writes the bytes the first read's tree writes.
        std::vector<mgBytes> saved;
        // One tree from the first read and one from the cache; the bytes are compared because they
        // cover what Describe might leave out.
        for (u32 i : {0u, 2u})
        {
            const std::string again = PathOf("again" + std::to_string(i) + ".sgbin");
            ASSERT_TRUE(engine->SaveGraph(oxString(again.c_str()), loads[i]));
            saved.push_back(Entry(again, sgSerializer::GetGraphEntryName(oxString(again.c_str())).c_str()));
        }
        EXPECT_FALSE(saved[0].empty());
        EXPECT_EQ(saved[0], saved[1]);
        loads.clear();
        // This pointer keeps the cached entry alive on its own, together with the decoded graph
        // and its names. It has to go before the count of zero below can hold, as do the loaded
        // trees and the cache's own reference.
        cached = sgCachedStreamPtr();
        engine->GetStreamCache().Clear();
        EXPECT_EQ(0u, sgGetStringBank().GetCount(part));
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ASSERT));
}

// A cached load must give what a read would give at that moment. The test changes in turn what a
// read depends on: the current name bank, the creators in the factory, who else holds a light's
// model, and the message an older record logs.
TEST_F(SerializerTest, LoadsFromTheStreamCacheFollowTheFactoryTheBankAndTheReportsOfTheRead)
{
    const std::string path = PathOf("kinds.sgbin");
    ASSERT_TRUE(m_pEngine->SaveGraph(oxString(path.c_str()), DecodedKindsModel()));
    const oxString file(path.c_str());
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    const std::string read = Describe(engine->LoadGraph(file));

    // A bank made after the first read: the names of later loads are its own (the load's two
    // and the two of the graph decoded again).
    {
        sgStringBank bank;
        // Declared after the bank and therefore destroyed before it, so the tree's names are given
        // back while their bank still exists.
        sgNodePtr loaded = engine->LoadGraph(file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(read, Describe(loaded));
        EXPECT_EQ(4u, bank.GetCount(oxString("part")));
    }
    // The inner bank is gone, so the current bank has changed once more, and the tree must still
    // come out the same.
    EXPECT_EQ(read, Describe(engine->LoadGraph(file)));
    m_Log.Clear();

    // A creator added between loads makes the graphics of every later load, each made once and
    // read from the bytes.
    sgNodeFactory& factory = engine->GetNodeFactory();
    CountedGraphicCreator* creator = OX_NEW(20) CountedGraphicCreator();
    // The factory takes the creator over; the raw pointer is kept to read its counter and stays
    // valid while the engine's factory holds it. The added creator comes before the default one,
    // which could make graphics too.
    factory.AddCreator(sgMakeNodeCreator(creator));
    for (int i = 0; i < 2; ++i)
    {
        creator->m_uMade = 0;
        CountedGraphic::s_uReads = 0;
        sgNodePtr loaded = engine->LoadGraph(file);
        ASSERT_TRUE(loaded) << i;
        // The model has two graphics. A load that made them once for the decoded graph and again
        // for the bytes would count 4.
        EXPECT_EQ(2u, creator->m_uMade) << i;
        EXPECT_EQ(2u, CountedGraphic::s_uReads) << i;
        EXPECT_NE(nullptr, dynamic_cast<CountedGraphic*>(loaded->GetChild(0)->GetChild(0).Get())) << i;
    }
    // The same when a creator known at the first read makes another kind later.
    sgGraphEnginePtr other(OX_NEW(20) sgGraphEngine());
    CountedGraphicCreator* later = OX_NEW(20) CountedGraphicCreator();
    later->m_bOn = false;
    other->GetNodeFactory().AddCreator(sgMakeNodeCreator(later));
    EXPECT_EQ(read, Describe(other->LoadGraph(file)));
    // The list of creators stays as it was at the first read and only the creator's answer
    // changes, so noticing an added creator is not enough: the kind of the node it makes has to be
    // looked at as well.
    later->m_bOn = true;
    CountedGraphic::s_uReads = 0;
    sgNodePtr remade = other->LoadGraph(file);
    ASSERT_TRUE(remade);
    EXPECT_EQ(2u, CountedGraphic::s_uReads);
    EXPECT_NE(nullptr, dynamic_cast<CountedGraphic*>(remade->GetChild(0)->GetChild(0).Get()));
    remade = sgNodePtr();
    other->GetStreamCache().Clear();

    // A model someone else holds is left as it is: the light takes a new one.
    sgGraphEnginePtr holding(OX_NEW(20) sgGraphEngine());
    ModelHoldingCreator* lights = OX_NEW(20) ModelHoldingCreator();
    holding->GetNodeFactory().AddCreator(sgMakeNodeCreator(lights));
    for (int i = 0; i < 2; ++i)
    {
        lights->m_vModels.clear();
        sgNodePtr loaded = holding->LoadGraph(file);
        ASSERT_TRUE(loaded) << i;
        EXPECT_EQ(read, Describe(loaded)) << i;
        // One for "lamp" and one for the unnamed light; the list is emptied before each load, so
        // these are the models of this load alone.
        ASSERT_EQ(2u, lights->m_vModels.size()) << i;
        for (const oxRefPtr<mgLight>& model : lights->m_vModels)
        {
            // The file gives "lamp" an intensity of 3 and the spot type. The held models still
            // show their starting values, while the description above matches, so the values went
            // into other models.
            EXPECT_EQ(0u, model->m_uKind) << i;
            EXPECT_EQ(1.f, model->m_fIntensity) << i;
            EXPECT_TRUE(model->m_Name.IsEmpty()) << i;
        }
    }
    holding->GetStreamCache().Clear();

    // A record of an older form reports on every load, as its read does.
    const std::string older = PathOf("older.sgbin");
    mgByteWriter node;
    // The user flags are in their first version here, two 16-bit words, where the current second
    // version has one byte.
    node.Tag(3).Str("arm").Tag(1).U16(5).U16(9).Close().Tag(1);
    for (f32 f : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f, 2.f, 2.f, 2.f})
        node.F32(f);
    node.Close().U8(1).Close();
    mgByteWriter record;
    record.Tag(1).U32(sgEObjectClassID_NODE).Raw(node.m_Bytes.data(), node.m_Bytes.size()).U32(0).Close();
    WritePack(older, {{"older.sg", record.m_Bytes}});
    for (int i = 0; i < 2; ++i)
    {
        m_Log.Clear();
        sgNodePtr loaded = engine->LoadGraph(oxString(older.c_str()));
        ASSERT_TRUE(loaded) << i;
        EXPECT_STREQ("arm", loaded->GetName().c_str()) << i;
        // The log is cleared before each load, so the second load has to report by itself; one
        // served from a decoded copy without the message would count 0.
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Deserializing unsupported User Flag")) << i;
    }
    engine->GetStreamCache().Clear();
}
