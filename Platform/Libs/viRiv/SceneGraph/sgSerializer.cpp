// Model files: node records, the graph entry of a pack, mesh entries and the dummies side file.
#include "sgSerializer.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <filesystem>
#include <system_error>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "mshMeshLoader.h"
#include "oxFilePack.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"
#include "sgGraphImage.h"
#include "sgGraphic.h"
#include "sgMesh.h"
#include "sgNodeFactory.h"
#include "sgRecordReader.h"
#include "sgStreamCache.h"
#include "sgStringBank.h"

namespace
{
// The smallest node record: chunk header, class, payload chunk, child count, end marker.
constexpr u32 kMinRecordBytes = 22;
// The smallest group of the side file: an empty name (5 bytes) and a record count.
constexpr u32 kMinGroupBytes = 9;
// The name prefix that splits a model in two: WriteNode leaves children named this way out of the
// graph entry, and SaveDummies gathers them for the side file.
const char* const kEffectPrefix = "ps+";

// The 3 is the length of the prefix and has to change with it. The comparison is case sensitive,
// so "ps+smoke" matches and "PS+smoke" does not.
bool IsEffectDummy(const sgNode& node)
{
    return node.HasName() && std::strncmp(node.GetName().c_str(), kEffectPrefix, 3) == 0;
}

oxString Lower(const oxString& text)
{
    oxString out = text;
    out.MakeLower();
    return out;
}

bool EndsWithSgbin(const oxString& path)
{
    const size_t n = std::strlen(path.c_str());
    // The length test comes first because the suffix is found by stepping back 6 characters from
    // the end; a shorter path would start before its first one.
    return n >= 6 && oxString(path.c_str() + n - 6).EqualsNoCase(".sgbin");
}

// The path must have passed EndsWithSgbin: on a text shorter than 6 characters the subtraction
// would wrap around.
oxString WithoutSgbin(const oxString& path)
{
    const std::string text(path.c_str());
    return oxString(text.substr(0, text.size() - 6).c_str());
}

// A string whose byte count fits in what is left of the stream.
bool ReadCheckedString(oxStreamIO& stream, std::string& out)
{
    u32 n = 0;
    // The count is checked against the bytes left before anything is allocated, so a damaged count
    // cannot ask for a huge string. Zero is refused as well: an empty name is stored as one
    // terminator byte.
    if (stream.SerializeU32(n) != 1 || n == 0 || n > stream.GetBytesLeft())
        return false;
    out.assign(n, '\0');
    if (stream.Serialize(&out[0], 1, n) != n)
        return false;
    // Drops the stored terminator and whatever follows it: the 5 bytes "Door" and its null become
    // a string of length 4.
    out.resize(std::strlen(out.c_str()));
    return true;
}

// Names read from a side file must not reach outside the model: no separator, no "..".
bool IsPlainName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The mesh nodes under root, in the engine's walk order.
void CollectMeshes(sgGraphEngine& engine, const sgNodePtr& root, oxVector<sgNodePtr>& out)
{
    engine.CollectCompatible(sgEObjectClassID_MESH, out, root);
}
} // namespace

// SaveGraph and ReadGraph both take the entry name from here, so they agree on it. Lower case
// makes the name independent of how the path was typed.
oxString sgSerializer::GetGraphEntryName(const oxString& path)
{
    return Lower(oxFileFunc::ChangeExtension(oxFileFunc::GetFileTitle(path), oxString("sg")));
}

oxString sgSerializer::GetDummiesPath(const oxString& path)
{
    if (!EndsWithSgbin(path))
        return oxString();
    oxString out = WithoutSgbin(path);
    out += ".sgdummies";
    return out;
}

// The key shares the stream cache with the graph paths, so it must differ from them:
// "Models/House.sgbin" gives "models/house_sgdummies". Any other extension gives an empty key,
// which ReadDummies takes as a model without a side file.
oxString sgSerializer::GetDummiesKey(const oxString& path)
{
    if (!EndsWithSgbin(path))
        return oxString();
    oxString out = Lower(WithoutSgbin(path));
    out += "_sgdummies";
    return out;
}

// ---- Node records ----

bool sgSerializer::SerializeNode(oxStreamIO& stream, sgNodePtr& node, sgNodeFactory& factory)
{
    if (stream.IsReading())
    {
        // Read into a local first, because ReadNode can hand out a node and still answer false at
        // its last tag check; the caller's node changes only on success.
        sgNodePtr read;
        if (!ReadNode(stream, read, factory, 0))
            return false;
        node = read;
        return true;
    }
    return node && WriteNode(stream, node, 0);
}

// Reads one record and, by recursion, its children: opening, class, the node's own data, child
// count, child records. While m_pKeeping is set, each record also adds an entry to the graph
// image, a parent before its children. A root with children A and B, where A has a child C, gives
// the entries root, A, C, B with the child counts 2, 1, 0, 0, which is the order MakeFromImage
// relies on.
bool sgSerializer::ReadNode(oxStreamIO& stream, sgNodePtr& out, sgNodeFactory& factory, u32 depth)
{
    // The root is at depth 0, so k_MaxDepth levels are accepted and the next is refused. This
    // bounds the recursion on a damaged stream.
    if (depth >= k_MaxDepth)
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: node records nested deeper than %u levels", (u32)k_MaxDepth);
        return false;
    }
    // Asked before the tag is made, since the tag works on the same opening bytes; the answer is
    // needed again for the end marker.
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 1);
    u32 classId = 0;
    if (!tag.IsValid() || stream.SerializeU32(classId) != 1)
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: a node record is cut short or damaged");
        return false;
    }
    sgNodePtr node = factory.Create(classId);
    OX_ASSERT_TEXT(node, "CORE", "_pNode", "Factory not ready.");
    if (!node)
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: no node kind has the class identifier %u", classId);
        return false;
    }
    if (!node->Serialize(stream))
        return false;
    // An index is kept rather than a reference: reading the children grows the vector and may move
    // its entries.
    const u32 entry = m_pKeeping ? (u32)m_pKeeping->m_vEntries.size() : 0;
    if (m_pKeeping)
    {
        sgGraphImage::Entry& kept = m_pKeeping->m_vEntries.emplace_back();
        kept.m_uClassId = classId;
        kept.m_pType = &typeid(*node);
        // One node that cannot keep its stored form ends the image for the whole graph. Reading
        // goes on without it, which is why m_pKeeping is tested again below.
        if (!node->KeepStoredForm(*m_pKeeping, kept.m_uForm))
            m_pKeeping = nullptr;
    }
    u32 count = 0;
    // Each child takes at least kMinRecordBytes, so with 100 bytes left a count above 4 is refused
    // before any room is reserved for it.
    if (stream.SerializeU32(count) != 1 || count > stream.GetBytesLeft() / kMinRecordBytes)
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: a child count does not fit in the record");
        return false;
    }
    if (m_pKeeping)
        m_pKeeping->m_vEntries[entry].m_uChildren = count;
    if (count != 0)
        node->ReserveChildren(count);
    for (u32 i = 0; i < count; ++i)
    {
        sgNodePtr child;
        if (!ReadNode(stream, child, factory, depth + 1))
            return false;
        node->AddChild(std::move(child));
    }
    if (!sgPeekEndMarker(stream, marked))
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: a node record is cut short or damaged");
        return false;
    }
    out = std::move(node);
    return tag.IsValid();
}

// Rebuilds a tree from the image without touching the stream. The index is shared by the whole
// recursion: each call takes one entry and leaves it at the entry after its subtree, so the next
// sibling starts in the right place. For the entries root, A, C, B, the call for A takes 1 and its
// child takes 2, and B then finds 3. The entries must come from a completed read, as the index is
// not checked against their number.
bool sgSerializer::MakeFromImage(const sgGraphImage& image, u32& at, sgNodePtr& out, sgNodeFactory& factory)
{
    const u32 entry = at++;
    const sgGraphImage::Entry& kept = image.m_vEntries[entry];
    sgNodePtr node = factory.Create(kept.m_uClassId);
    // The stored form belongs to one exact type. If the factory now makes another type for this
    // class, the answer is false and ReadGraph goes back to the bytes.
    if (!node || typeid(*node) != *kept.m_pType)
        return false;
    node->TakeStoredForm(image, entry);
    if (kept.m_uChildren != 0)
        node->ReserveChildren(kept.m_uChildren);
    for (u32 i = 0; i < kept.m_uChildren; ++i)
    {
        sgNodePtr child;
        if (!MakeFromImage(image, at, child, factory))
            return false;
        node->AddChild(std::move(child));
    }
    out = std::move(node);
    return true;
}

bool sgSerializer::WriteNode(oxStreamIO& stream, const sgNodePtr& node, u32 depth)
{
    if (depth >= k_MaxDepth)
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: a graph nested deeper than %u levels is not saved", (u32)k_MaxDepth);
        return false;
    }
    oxSerializeTag tag(stream, 1);
    u32 classId = node->GetClassID();
    if (stream.SerializeU32(classId) != 1 || !node->Serialize(stream))
        return false;
    // The children are gathered before the count is written, because the count must match the
    // records that follow: of five children with two effect dummies, 3 is written. Empty child
    // slots are left out too.
    oxVector<sgNodePtr> children;
    const u32 total = node->GetNbChild();
    for (u32 i = 0; i < total; ++i)
        if (sgNodePtr child = node->FindChild(i))
            if (!IsEffectDummy(*child))
                children.push_back(child);
    u32 count = (u32)children.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    for (const sgNodePtr& child : children)
        if (!WriteNode(stream, child, depth + 1))
            return false;
    return true;
}

// ---- Graph entry ----

sgNodePtr sgSerializer::ReadGraph(const oxString& path, sgStreamCache& cache, sgNodeFactory& factory,
                                  sgGraphEngine& engine, bool loadMeshes, bool forceReload, u32 pathType)
{
    sgCachedStreamPtr cached = cache.Find(path);
    if (!cached)
    {
        oxFilePack pack;
        sgCachedStreamPtr fresh = std::make_shared<sgCachedStream>();
        bool extracted = false;
        if (pack.Open(path, oxString("rb"), false, pathType))
        {
            oxString entry = GetGraphEntryName(path);
            // A pack without an entry named after the model is expected to hold its graph under
            // this fixed name.
            if (!pack.Contains(entry))
                entry = "graph.bin";
            extracted = pack.ExtractFile(entry, fresh->m_Stream);
        }
        if (!extracted)
        {
            OX_ASSERT_TEXT(false, "SCENEGRAPH", "false", "%s is missing 'Graph.bin'", path.c_str());
            return sgNodePtr();
        }
        // Added only after the extraction worked, so a failed load leaves nothing in the cache and
        // the next call tries the pack again.
        cache.Add(path, fresh);
        cached = fresh;
    }

    sgNodePtr root;
    bool read = false;
    {
        // Loads of the same path share one stream position and one image, so both are used under
        // the entry's lock. The block ends before ReadDummies, which locks an entry of its own.
        std::lock_guard<std::mutex> guard(cached->m_Lock);
        // The image serves the factory it was read with while that has the same creators, and
        // while the bank of its names is the instance.
        std::unique_ptr<sgGraphImage>& image = cached->m_pImage;
        // A changed creator count means that a class may now be made by another creator, so the
        // image is dropped and the read below may keep a new one.
        if (image &&
            (image->m_pFactory != &factory || image->m_uCreators != factory.GetCreatorCount() || !image->HasNameBank()))
        {
            image.reset();
            cached->m_bImageTried = false;
        }
        if (image)
        {
            u32 at = 0;
            {
                // The tree is made here and reached by no other thread before it is returned.
                const sgNode::HierarchyChangesHeld held;
                read = MakeFromImage(*image, at, root, factory);
            }
            if (!read)
            {
                // Another kind than the image's: the bytes are read, and a new image kept.
                root = sgNodePtr();
                image.reset();
                cached->m_bImageTried = false;
            }
        }
        if (!read)
        {
            std::unique_ptr<sgGraphImage> keeping;
            // An image is tried once for each cached stream. If that read could not keep one,
            // later loads read the bytes without trying again, until a dropped image clears the
            // flag.
            if (!image && !cached->m_bImageTried)
            {
                keeping = std::make_unique<sgGraphImage>();
                keeping->m_pFactory = &factory;
                keeping->m_uCreators = factory.GetCreatorCount();
                keeping->m_pBank = &sgGetStringBank();
                keeping->m_uBankSerial = keeping->m_pBank->GetSerial();
                // About one record in a hundred bytes: no growth on the way for most graphs.
                const u32 records = cached->m_Stream.GetSize() / 100 + 1;
                // A stream of 50,000 bytes reserves room for 501 entries.
                keeping->m_vEntries.reserve(records);
                keeping->m_vGraphics.reserve(records);
            }
            cached->m_bImageTried = true;
            m_pKeeping = keeping.get();
            // The counter belongs to the thread, so reads on other threads do not disturb the
            // comparison made after ReadNode.
            const u32 streamReads = sgRecordReader::StreamReads();
            cached->m_Stream.SetSerializeMode(oxStreamIO::E_IO_READ);
            // An earlier load may have left the shared stream at its end, so each read starts
            // again from the first byte.
            cached->m_Stream.Seek(0, oxStream::E_SEEK_BEGIN);
            read = ReadNode(cached->m_Stream, root, factory, 0);
            // Kept only if no node dropped the image on the way and no record had to be read
            // through the stream; otherwise the partial image is released with its pointer.
            if (read && m_pKeeping && sgRecordReader::StreamReads() == streamReads)
                image = std::move(keeping);
            // ReadDummies calls ReadNode as well; with the pointer still set, its records would be
            // added to the image of the graph.
            m_pKeeping = nullptr;
        }
    }
    if (!read)
    {
        // What was built is released with the last reference.
        OX_ERROR("SCENEGRAPH", "sgSerializer: %s holds no readable graph", path.c_str());
        return sgNodePtr();
    }
    // The result is not used: a side file that cannot be read is logged, and the graph is returned
    // without its dummies.
    ReadDummies(path, cache, engine, root, factory, pathType);

    // A forced reload loads the meshes even when loadMeshes is false.
    if (loadMeshes || forceReload)
    {
        mshMeshLoader* loader = mshMeshLoader::GetInstance();
        oxVector<sgNodePtr> meshes;
        CollectMeshes(engine, root, meshes);
        for (const sgNodePtr& node : meshes)
        {
            sgMesh& mesh = static_cast<sgMesh&>(*node);
            mshMeshIndirectPtr indirect =
                loader ? loader->Load(mesh.GetName(), true, forceReload) : mshMeshIndirectPtr();
            // The node is set even when there is no loader or nothing was loaded; it then gets a
            // null mesh under its own name.
            mesh.SetMesh(mesh.GetName(), indirect ? indirect->GetMesh() : mshMeshPtr());
        }
    }
    return root;
}

// True means that the graph entry is in the pack. The textures, meshes and dummies are saved after
// that, and their outcome is not part of the answer.
bool sgSerializer::SaveGraph(const oxString& path, oxFilePack& pack, sgStreamCache& cache, const sgNodePtr& root,
                             sgNodeFactory& factory, sgGraphEngine& engine)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // The tree is written to memory first, so a graph that fails halfway leaves the pack
    // untouched.
    if (!root || !WriteNode(stream, root, 0))
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: the graph of %s could not be written", path.c_str());
        return false;
    }
    // Writing leaves the stream at its end; it is moved back so that the pack takes the entry from
    // its first byte.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    if (!pack.AddFile(GetGraphEntryName(path), &stream, stream.GetSize(), false))
    {
        OX_ERROR("SCENEGRAPH", "sgSerializer: the graph entry of %s could not be added", path.c_str());
        return false;
    }
    // Both cached streams hold the state before this save. Without the removal the next ReadGraph
    // would build the old tree again.
    cache.Remove(path);
    cache.Remove(GetDummiesKey(path));
    SaveTextures(pack, root, engine);
    SaveMeshes(pack, root, engine);
    SaveDummies(path, root, factory, engine, pack.GetPathType());
    return true;
}

bool sgSerializer::SaveTextures(oxFilePack& pack, const sgNodePtr& root, sgGraphEngine& engine)
{
    static const char* const kSlotNames[] = {"DiffTex",      "NormTex",      "OpaTex",       "ReflMaskTex",
                                             "SpecLevelTex", "SpecPowerTex", "SpecColorTex", "LightmapTex",
                                             "SelfIllumTex", "DisplaceTex"};
    oxVector<sgNodePtr> nodes;
    CollectMeshes(engine, root, nodes);
    std::set<std::string> seen;
    std::vector<boost::shared_ptr<WrapperDx11::Texture>> textures;
    for (const sgNodePtr& node : nodes)
    {
        const mshMeshPtr& mesh = static_cast<sgMesh&>(*node).GetMesh();
        if (!mesh)
            continue;
        for (const auto& shader : mesh->GetShaders())
            for (ShaderDx11::Param* param : shader ? shader->GetParams() : oxVector<ShaderDx11::Param*>())
            {
                bool named = false;
                // A slot matches anywhere in the parameter's name, so a longer name that contains
                // "DiffTex" counts too.
                for (const char* slot : kSlotNames)
                    named = named || std::strstr(param->GetName().c_str(), slot) != nullptr;
                auto* holder = named ? dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(param) : nullptr;
                const auto& texture = holder ? holder->GetTexture() : boost::shared_ptr<WrapperDx11::Texture>();
                // Materials often share a texture, and the set lets each name through once. It is
                // asked last, so that null and unnamed textures never enter it.
                if (texture && !texture->GetName().IsEmpty() && seen.insert(texture->GetName().c_str()).second)
                    textures.push_back(texture);
            }
    }
    for (const auto& texture : textures)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        const bool written = texture->Serialize(stream);
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        if (!written || !pack.AddFile(texture->GetName(), &stream, stream.GetSize(), false))
        {
            OX_ERROR("SCENEGRAPH", "sgSerializer: the texture %s could not be added", texture->GetName().c_str());
            return false;
        }
    }
    return true;
}

bool sgSerializer::SaveMeshes(oxFilePack& pack, const sgNodePtr& root, sgGraphEngine& engine)
{
    oxVector<sgNodePtr> nodes;
    CollectMeshes(engine, root, nodes);
    std::set<std::string> seen;
    oxVector<mshMeshPtr> meshes;
    for (const sgNodePtr& node : nodes)
    {
        // A mesh node with this name, in any case, is left out, so its mesh is saved only if
        // another node uses it too.
        if (node->GetName().EqualsNoCase("Basement"))
            continue;
        const mshMeshPtr& mesh = static_cast<sgMesh&>(*node).GetMesh();
        const bool keyed = mesh && !mesh->GetKey().IsEmpty();
        OX_ASSERT_TEXT(keyed, "SCENEGRAPH", "NULL != pstrKey",
                       "Trying to save a mesh with no key. The mesh won't be readable.");
        // The key is the entry's name in the pack, so a mesh without one is skipped after the
        // assert, and nodes with the same key give one entry.
        if (keyed && seen.insert(mesh->GetKey().c_str()).second)
            meshes.push_back(mesh);
    }
    for (const mshMeshPtr& mesh : meshes)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        const bool written = mesh->Serialize(stream);
        OX_ASSERT_TEXT(written, "SCENEGRAPH", "bResult", "Failed to serialize '%s'", mesh->GetKey().c_str());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        if (!written || !pack.AddFile(mesh->GetKey(), &stream, stream.GetSize(), false))
        {
            OX_ERROR("SCENEGRAPH", "sgSerializer: the mesh %s could not be added", mesh->GetKey().c_str());
            return false;
        }
    }
    return true;
}

// ---- Dummies side file ----

bool sgSerializer::ParseDummies(oxStreamIO& stream, sgGraphEngine& engine, const sgNodePtr& root,
                                sgNodeFactory& factory)
{
    u32 groups = 0;
    if (stream.SerializeU32(groups) != 1 || groups > stream.GetBytesLeft() / kMinGroupBytes)
        return false;
    // Attached only once the whole file has read.
    std::vector<std::pair<sgNodePtr, sgNodePtr>> found;
    for (u32 g = 0; g < groups; ++g)
    {
        std::string name;
        u32 count = 0;
        if (!ReadCheckedString(stream, name) || stream.SerializeU32(count) != 1 ||
            count > stream.GetBytesLeft() / kMinRecordBytes)
            return false;
        const bool plain = IsPlainName(name);
        if (!plain)
            OX_ERROR("SCENEGRAPH", "sgSerializer: the dummies group name <%s> is refused", name.c_str());
        sgNodePtr parent;
        // The parent stays null when the name is refused or not found.
        if (plain)
            engine.FindNodeByName(parent, oxString(name.c_str()), root);
        for (u32 i = 0; i < count; ++i)
        {
            sgNodePtr child;
            // The records are read even without a parent, because the next group starts only after
            // them. Depth 1 matches the writing side, as these nodes hang below another node.
            if (!ReadNode(stream, child, factory, 1))
                return false;
            if (parent)
                found.emplace_back(parent, child);
        }
    }
    for (const auto& pair : found)
        pair.first->AddChild(pair.second);
    return true;
}

bool sgSerializer::ReadDummies(const oxString& path, sgStreamCache& cache, sgGraphEngine& engine, const sgNodePtr& root,
                               sgNodeFactory& factory, u32 pathType)
{
    const oxString key = GetDummiesKey(path);
    // A path that is not a .sgbin has no side file, which counts as success.
    if (key.IsEmpty())
        return true;
    const oxString sidePath = GetDummiesPath(path);
    sgCachedStreamPtr cached = cache.Find(key);
    if (!cached)
    {
        sgCachedStreamPtr fresh = std::make_shared<sgCachedStream>();
        // A model without a side file is remembered as an empty stream: later loads of the
        // same model do not look for the file again (like a cached side file is not read again).
        const bool exists = oxFileFunc::ExistsOnDisk(sidePath, pathType);
        if (exists && !fresh->m_Stream.LoadFile(sidePath, pathType))
        {
            OX_ASSERT_TEXT(false, "SCENEGRAPH", "false", "Failed to read %s", sidePath.c_str());
            return false;
        }
        cache.Add(key, fresh);
        cached = fresh;
    }
    std::lock_guard<std::mutex> guard(cached->m_Lock);
    // The empty stream is the remembered answer that this model has no side file.
    if (cached->m_Stream.GetSize() == 0)
        return true;
    cached->m_Stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    cached->m_Stream.Seek(0, oxStream::E_SEEK_BEGIN);
    if (!ParseDummies(cached->m_Stream, engine, root, factory))
    {
        OX_ERROR("SCENEGRAPH", "Failed to read %s", sidePath.c_str());
        return false;
    }
    return true;
}

bool sgSerializer::SaveDummies(const oxString& path, const sgNodePtr& root, sgNodeFactory&, sgGraphEngine& engine,
                               u32 pathType)
{
    const oxString sidePath = GetDummiesPath(path);
    if (sidePath.IsEmpty())
        return true;
    oxVector<sgNodePtr> meshes;
    CollectMeshes(engine, root, meshes);
    // Mesh nodes with the same name share one group, and the map writes the groups in name order.
    std::map<std::string, oxVector<sgNodePtr>> groups;
    for (const sgNodePtr& mesh : meshes)
    {
        const u32 total = mesh->GetNbChild();
        for (u32 i = 0; i < total; ++i)
            if (sgNodePtr child = mesh->FindChild(i))
                if (IsEffectDummy(*child))
                    groups[mesh->GetName().c_str()].push_back(child);
    }
    std::string disk;
    if (!oxFileFunc::GetDiskPath(sidePath, pathType, disk))
    {
        OX_ERROR_BUILD("CORE", "failed to open file <%s>", sidePath.c_str());
        return true;
    }
    std::error_code ignored;
    // A model that has lost its last effect dummy must lose its side file too, or the next load
    // would bring the old dummies back.
    if (groups.empty())
    {
        std::filesystem::remove(disk, ignored);
        return true;
    }
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    u32 count = (u32)groups.size();
    bool ok = stream.SerializeU32(count) == 1;
    for (auto& group : groups)
    {
        oxString name(group.first.c_str());
        u32 records = (u32)group.second.size();
        // After the first failure the flag keeps the remaining steps from running, so nothing more
        // is written to the stream.
        ok = ok && name.SerializeStr(stream) && stream.SerializeU32(records) == 1;
        for (const sgNodePtr& child : group.second)
            ok = ok && WriteNode(stream, child, 1);
    }
    // Written beside the side file, then renamed over it: a failed write leaves no partial file.
    const std::string temporary = disk + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        ok = ok && file.is_open();
        ok = ok && file.write((const char*)stream.GetBuffer(), stream.GetSize()).good();
        // Closed before the rename, and tested afterwards, because buffered bytes may reach the
        // disk, and fail, only at this point.
        file.close();
        ok = ok && !file.fail();
    }
    if (ok)
        std::filesystem::rename(temporary, disk, ignored);
    // The error code is set by the rename, so despite its name it decides here whether the
    // temporary file is removed and the failure logged.
    if (!ok || ignored)
    {
        std::filesystem::remove(temporary, ignored);
        OX_ERROR_BUILD("CORE", "failed to open file <%s>", sidePath.c_str());
    }
    return true;
}

// ---- After loading ----

namespace
{
// Visits a node before its children. The answer is false if any visited actor failed to prepare or
// any visited mesh node has no mesh, but the walk still goes on to the siblings.
bool PostLoadVisit(sgGraphEngine& engine, const sgNodePtr& root, const sgNodePtr& node, u32 depth)
{
    if (depth >= sgSerializer::k_MaxDepth)
        return true;
    // An actor that cannot be prepared ends its own branch: its references are not resolved and
    // its children are not visited.
    if (node->IsClassCompatible(sgEObjectClassID_ACTOR) && !node->Prepare(engine))
        return false;
    bool result = true;
    node->ResolveReferences(engine, root);
    if (node->IsClassCompatible(sgEObjectClassID_MESH) && !static_cast<sgMesh&>(*node).HasMesh())
        result = false;
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        static_cast<sgGraphic&>(*node).SetVisible(true);
    const u32 count = node->GetNbChild();
    // The call stands before the old result on purpose: the other way round, one false would keep
    // the remaining children from being visited.
    for (u32 i = 0; i < count; ++i)
        if (sgNodePtr child = node->FindChild(i))
            result = PostLoadVisit(engine, root, child, depth + 1) && result;
    return result;
}
} // namespace

bool sgSerializer::PostLoad(sgGraphEngine& engine, const sgNodePtr& root)
{
    return root && PostLoadVisit(engine, root, root, 0);
}
