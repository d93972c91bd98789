#pragma once
// One test of the live layer's selection language: the text value of the property at a path
// compared with one value or a comma-separated list of values, for equality ("==") or
// inequality ("!="). Parsed once, evaluated against many property owners.
#include <functional>
#include <memory>
#include <string>

class clExpression;
typedef std::shared_ptr<clExpression> clExpressionPtr;

class clExpression
{
public:
    // Answers whether the owner has the property at path and, when it has, its text in out.
    typedef std::function<bool(const std::string& path, std::string& out)> PropertyReader;

    virtual ~clExpression() = default;

    // Empty for an empty text or one without "==" (searched first) or "!=". The path is the
    // text before the operator with prefix in front, the values everything after it; nothing
    // is trimmed.
    static clExpressionPtr s_Create(const char* text, const char* prefix);

    // False for a null reader. A property read as s: "==" is true when a value equals s without
    // case (or there is none), "!=" the reverse (true with no value). A missing property counts
    // as the word none: with at most one value the right side must be "none" exactly, with
    // several one of them must be "none" without case.
    bool Evaluate(const PropertyReader* reader) const;

    const std::string& GetLeft() const { return m_sLeft; }
    const std::string& GetRight() const { return m_sRight; }
    bool IsNegated() const { return m_bNegate; }

private:
    std::string m_sLeft;
    std::string m_sRight;
    bool m_bNegate = false;
};
