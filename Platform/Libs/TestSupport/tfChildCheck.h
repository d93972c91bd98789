#pragma once
// Checks of a case that runs in a child process (EXPECT_EXIT bodies, forked
// scenarios). A failed check prints where and what failed, with the values
// involved, on the child's stderr, which EXPECT_EXIT shows in the parent's
// failure; it gives back the check's number, which becomes the exit code.
#include <cstdio>
#include <sstream>
#include <string>

inline int tfChildFailed(int code, const char* file, int line, const char* expression, const std::string& values)
{
    std::fprintf(stderr, "%s:%d: child check %d failed, as %s%s%s\n", file, line, code, expression,
                 values.empty() ? "" : "; values: ", values.c_str());
    std::fflush(stderr);
    return code;
}

// Reports a failed check and evaluates to code: expression is the condition
// found true that makes the check fail; values is a stream expression
// (a << ", " << b), "" for none.
#define TF_CHILD_FAILED(code, expression, values)                   \
    tfChildFailed((code), __FILE__, __LINE__, (expression), [&]() { \
        std::ostringstream tfValues;                                \
        tfValues << values;                                         \
        return tfValues.str();                                      \
    }())
