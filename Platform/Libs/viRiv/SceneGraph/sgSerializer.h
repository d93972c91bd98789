#pragma once
// Reads and writes model files: a ".sgbin" pack holding the node tree under "<title>.sg"
// (older files: "graph.bin") and one entry per mesh key, with an optional ".sgdummies" side
// file on disk for the "ps+" children of mesh nodes. One serializer serves one load or save.
// Counts read from files are checked against the bytes left before anything is created, and
// nesting is limited; a load that fails releases what it built and answers null. A graph entry
// read from the stream cache again is made from the graph its first read decoded, when kept.
#include "oxString.h"
#include "oxTypes.h"
#include "sgNode.h"

class oxFilePack;
class oxStreamIO;
class sgGraphEngine;
class sgNodeFactory;
class sgStreamCache;
struct sgGraphImage;

class sgSerializer
{
public:
    enum : u32
    {
        k_MaxDepth = 256, // deepest accepted nesting of node records
    };

    // The root, or null with an Error naming the file.
    sgNodePtr ReadGraph(const oxString& path, sgStreamCache& cache, sgNodeFactory& factory, sgGraphEngine& engine,
                        bool loadMeshes, bool forceReload, u32 pathType = 0);
    // True when the graph entry was added to the pack (opened for writing by the caller); the
    // meshes and the side file follow.
    bool SaveGraph(const oxString& path, oxFilePack& pack, sgStreamCache& cache, const sgNodePtr& root,
                   sgNodeFactory& factory, sgGraphEngine& engine);
    // One node record, read or written by the stream's mode. Reading fills node.
    bool SerializeNode(oxStreamIO& stream, sgNodePtr& node, sgNodeFactory& factory);
    // False only when an existing side file cannot be read (the tree then stays as loaded).
    bool ReadDummies(const oxString& path, sgStreamCache& cache, sgGraphEngine& engine, const sgNodePtr& root,
                     sgNodeFactory& factory, u32 pathType = 0);
    // Writes the side file beside the pack (through a temporary file, renamed when complete),
    // or deletes an old one when no mesh node has a "ps+" child; the path is of the pack's type.
    bool SaveDummies(const oxString& path, const sgNodePtr& root, sgNodeFactory& factory, sgGraphEngine& engine,
                     u32 pathType = 0);
    // One entry per distinct texture name among the texture parameters of the mesh nodes'
    // shaders, each a buffer holding the texture as a DDS image.
    bool SaveTextures(oxFilePack& pack, const sgNodePtr& root, sgGraphEngine& engine);
    // One entry per distinct mesh key (a node named "Basement" writes none).
    bool SaveMeshes(oxFilePack& pack, const sgNodePtr& root, sgGraphEngine& engine);
    // Prepares actors, resolves references, shows graphics; false when a mesh node has no mesh.
    bool PostLoad(sgGraphEngine& engine, const sgNodePtr& root);

    // "<title>.sg", lower case.
    static oxString GetGraphEntryName(const oxString& path);
    // The path without ".sgbin" followed by ".sgdummies"; empty when it does not end so.
    static oxString GetDummiesPath(const oxString& path);
    static oxString GetDummiesKey(const oxString& path);

private:
    bool ReadNode(oxStreamIO& stream, sgNodePtr& out, sgNodeFactory& factory, u32 depth);
    // The node of the image's entry at `at` and its subtree (at moves past them); false, nothing
    // reported, when the factory makes another kind than the image's.
    bool MakeFromImage(const sgGraphImage& image, u32& at, sgNodePtr& out, sgNodeFactory& factory);
    bool WriteNode(oxStreamIO& stream, const sgNodePtr& node, u32 depth);
    bool ParseDummies(oxStreamIO& stream, sgGraphEngine& engine, const sgNodePtr& root, sgNodeFactory& factory);

    // The image ReadNode fills while a graph entry is read; null when none is kept.
    sgGraphImage* m_pKeeping = nullptr;
};
