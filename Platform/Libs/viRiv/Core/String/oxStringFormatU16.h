#pragma once
// The 16-bit formatter behind oxUniString::Format: wide printf with the conventions of the
// original platform (%s and %ls take a char16_t text, %hs and %S an 8-bit one; %c and %lc a
// char16_t, %hc and %C an 8-bit character). Returns the full length of the result (which may
// exceed the room), or -1 for a broken format.
#include <cstdarg>
#include <cstddef>

long long oxFormatU16V(char16_t* buffer, size_t capacity, const char16_t* format, va_list args);
