/*
 * Supplies mesh tests with the steps of a round trip: Context wraps a triangle mesh for loading,
 * Built makes a mesh from it, Stored turns a mesh into bytes and Read makes a mesh from bytes
 * again. RegisterPack puts such bytes under file names so that they can be found through the file
 * system. It creates the file system instance, which TearDown destroys again.
 */
#pragma once
// Meshes built from load contexts of small triangle meshes drawn with the shape drawer's
// effect, their stored bytes, and packs of mesh files registered with the file system.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ShapeGeometry.h"
#include "mgFormFixture.h"
#include "mgGeometryTestFixture.h"
#include "mshMesh.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxStreamBin.h"
#include "shdStdmat.h"

class mgMeshTest : public mgGeometryTest
{
protected:
    explicit mgMeshTest(const char16_t* windowClass) : mgGeometryTest(windowClass) {}

    void TearDown() override
    {
        // The flag keeps a test without a pack from destroying an instance it did not create.
        if (m_bPack)
            oxFileSystem::DestroyOwnedInstance();
        mgGeometryTest::TearDown();
    }

    static boost::shared_ptr<shdStdmat> Material(const char* shader)
    {
        boost::shared_ptr<shdStdmat> m = shdStdmat::s_Create();
        m->m_Name = "material";
        m->m_ShaderName = oxFixedString(shader);
        return m;
    }
    // One sub-mesh over the whole triangle mesh, drawn with the shape effect.
    static mshLoadContext Context(const mgTriMeshData& mesh)
    {
        mshLoadContext context;
        // The context gets its own copy, so the caller's mesh stays independent of it.
        context.m_pTriMesh = mgTriMeshData::s_Create();
        *context.m_pTriMesh = mesh;
        context.m_vMaterials.push_back(Material("Shape3D"));
        // The range counts indices, not triangles: two triangles give 0 to 6.
        context.m_vIndexRanges.push_back(Range(0, (u32)mesh.m_vIndices.size()));
        return context;
    }
    static mgTriMeshData BoxMesh(f32 x, f32 y, f32 z)
    {
        mgTriMeshData mesh;
        ShaderDx11::ShapeGeometry::MakeBox(mesh, x, y, z);
        return mesh;
    }
    static mshMeshPtr NewMesh()
    {
        return mshMeshPtr(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    }
    static mshMeshPtr Built(const char* key, const mgTriMeshData& mesh)
    {
        mshMeshPtr m = NewMesh();
        EXPECT_TRUE(m->InitFromLoadContext(oxString(key), Context(mesh)));
        return m;
    }
    static mgBytes Stored(mshMesh& mesh)
    {
        bool written = false;
        mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return mesh.Serialize(s); }, &written);
        EXPECT_TRUE(written);
        return bytes;
    }
    static mshMeshPtr Read(const mgBytes& bytes, bool* ok = nullptr)
    {
        mshMeshPtr m = NewMesh();
        const bool read = mgReadForm(bytes, [&](oxStreamIO& s) { return m->Serialize(s); });
        if (ok)
            *ok = read;
        // A failed read yields an empty pointer, so a partly filled mesh never reaches the test.
        return read ? m : mshMeshPtr();
    }

    // A pack holding the files, registered with the file system.
    void RegisterPack(const std::vector<std::pair<std::string, mgBytes>>& files)
    {
        const std::string pak = (m_Dir / "meshes.pak").string();
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(pak.c_str()), oxString("wb")));
        for (const auto& [name, bytes] : files)
        {
            oxStreamBin block;
            block.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Serialize takes a non-const pointer because one call serves both directions; in
            // write mode the bytes are just a source.
            block.Serialize(const_cast<u8*>(bytes.data()), 1, (u32)bytes.size());
            // Writing leaves the position at the end, so the block is rewound before the pack
            // takes it.
            block.Seek(0, oxStream::E_SEEK_BEGIN);
            ASSERT_TRUE(pack.AddFile(oxString(name.c_str()), &block, block.GetSize(), true));
        }
        // The pack is closed, and so complete on disk, before the file system is given its path.
        ASSERT_TRUE(pack.Close());
        oxFileSystem* fs = oxFileSystem::CreateOwnedInstance(oxEFileSystemMode_DISKFIRST);
        ASSERT_TRUE(fs->AddPack(oxString(pak.c_str()), 0, oxString(), false));
        m_bPack = true;
    }

    bool m_bPack = false;
};
