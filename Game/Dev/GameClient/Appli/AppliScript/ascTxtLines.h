#pragma once
// The line lists of the FileSystem table's text readers, made from a file's
// raw bytes. Each line keeps its line feed; a last line without one ends with
// one zero character instead, so every line is one character longer than its
// visible text. Nothing read comes from anywhere but the bytes given.
#include <string>
#include <string_view>
#include <vector>

// UTF-16 text: bytes FF FE start little-endian text, FE FF big-endian text
// (the mark is skipped); without a mark the whole file is little-endian text.
// An odd last byte is dropped; a lone surrogate becomes U+FFFD. Lines in UTF-8.
void ascSplitUtf16Lines(std::string_view bytes, std::vector<std::string>& lines);
// 8-bit text, split as it is.
void ascSplitLines(std::string_view text, std::vector<std::string>& lines);
