#pragma once
// Whole-file reads and writes for the tests, byte for byte.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read. Bytes is std::string or std::vector<uint8_t>.
template <class Bytes = std::string>
Bytes tfReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file with the bytes, making its folder first.
inline void tfWriteBytes(const std::string& path, const char* data, size_t size)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, (std::streamsize)size);
}
inline void tfWriteBytes(const std::string& path, const std::string& bytes)
{
    tfWriteBytes(path, bytes.data(), bytes.size());
}
inline void tfWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    tfWriteBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
