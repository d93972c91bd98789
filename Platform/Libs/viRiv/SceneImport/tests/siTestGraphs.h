#pragma once
// Imported scenes built by the tests: nodes added as a tool adds them, the file bytes the writer
// makes, and those bytes saved as a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "oxMem.h"
#include "oxStreamBin.h"
#include "siGraph.h"

typedef std::vector<unsigned char> siBytes;

// A node placed at (1, 2, 3) by its matrix and its transform.
inline siNode* siTestNode(const char* name, const char* parent, u32 kind, u8 castShadow = 0)
{
    siNode* node = OX_NEW(0) siNode();
    node->m_Name = name;
    node->m_ParentName = parent;
    node->m_uKind = kind;
    node->m_uCastShadow = castShadow;
    node->m_Transform.m_Position.Set(1.f, 2.f, 3.f);
    node->m_Matrix.SetTranslation(P3f(1.f, 2.f, 3.f));
    return node;
}

inline siBytes siTestWritten(siGraph& graph)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(graph.Serialize(out, true));
    return siBytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

inline void siTestSave(siGraph& graph, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    const siBytes bytes = siTestWritten(graph);
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}
