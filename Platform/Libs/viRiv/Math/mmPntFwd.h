#pragma once
// Names of the point types for headers that only pass points around.
#include "oxTypes.h"

template <class T>
struct mmPnt2;
template <class T>
struct mmPnt3;
template <class T>
struct mmPnt4;

typedef mmPnt2<f32> P2f;
typedef mmPnt3<f32> P3f;
typedef mmPnt4<f32> P4f;
typedef mmPnt2<s32> P2s32;
typedef mmPnt3<s32> P3s32;
typedef mmPnt4<s32> P4s32;
typedef mmPnt2<u32> P2u32;
typedef mmPnt3<u32> P3u32;
typedef mmPnt4<u32> P4u32;
