#pragma once
// Vector values: oxVector of any scalar value type but oxBool and the
// enumerations (24 types, numbers 0x80000000 | element number).
//
// Text form: the count, ":", ";", then each element followed by ";"
// ("3:;1;2;3;", "0:;"). Strings are written between double quotes, a double
// quote inside being doubled; fixed strings are written bare when they hold no
// blank, ';' or '"' and quoted like strings otherwise, so every value reads
// back as written. A count larger than the text could describe is refused.
// Binary payload: u32 count, then each element's payload; a count larger than
// the stream still holds is refused before anything is reserved.
#include "mpValueTypes.h"

#define MP_DECLARE_VECTOR_OPS(T) MP_DECLARE_VALUE_OPS(oxVector<T>)

MP_DECLARE_VECTOR_OPS(s64)
MP_DECLARE_VECTOR_OPS(u64)
MP_DECLARE_VECTOR_OPS(u32)
MP_DECLARE_VECTOR_OPS(s32)
MP_DECLARE_VECTOR_OPS(u16)
MP_DECLARE_VECTOR_OPS(s16)
MP_DECLARE_VECTOR_OPS(u8)
MP_DECLARE_VECTOR_OPS(s8)
MP_DECLARE_VECTOR_OPS(f32)
MP_DECLARE_VECTOR_OPS(f64)
MP_DECLARE_VECTOR_OPS(oxString)
MP_DECLARE_VECTOR_OPS(mgColor)
MP_DECLARE_VECTOR_OPS(P4f)
MP_DECLARE_VECTOR_OPS(P3f)
MP_DECLARE_VECTOR_OPS(P2f)
MP_DECLARE_VECTOR_OPS(P4s32)
MP_DECLARE_VECTOR_OPS(P3s32)
MP_DECLARE_VECTOR_OPS(P2s32)
MP_DECLARE_VECTOR_OPS(P4u32)
MP_DECLARE_VECTOR_OPS(P3u32)
MP_DECLARE_VECTOR_OPS(P2u32)
MP_DECLARE_VECTOR_OPS(oxUniString)
MP_DECLARE_VECTOR_OPS(mpLong)
MP_DECLARE_VECTOR_OPS(oxFixedString)
