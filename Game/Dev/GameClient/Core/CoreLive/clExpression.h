#pragma once
// One test of the live layer's selection language: the text value of the property at a path
// compared with one value or a comma-separated list of values, for equality ("==") or
// inequality ("!="). Parsed once, evaluated against many property owners.
#include <functional>
#include <memory>
#include <string>

#include "oxFixedString.h"

class clExpression;
class clPropertySet;
// Made in the live pool; the deleter destroys it through its virtual destructor and frees it.
typedef std::shared_ptr<clExpression> clExpressionPtr;

class clExpression
{
public:
    // Answers whether the owner has the property at path and, when it has, its text in out.
    typedef std::function<bool(const std::string& path, std::string& out)> PropertyReader;

    clExpression() = default;
    virtual ~clExpression() = default;

    // Empty for an empty text or one without "==" (searched first) or "!=". The path is the
    // text before the operator with prefix in front, the values everything after it; nothing
    // is trimmed. Both are interned.
    static clExpressionPtr s_Create(const char* text, const char* prefix);

    // Against the owner's free-form set: false for a null owner. A property read as s: "==" is
    // true when a value equals s without case (or there is none), "!=" the reverse (true with
    // no value). A property whose value does not read as text: false. A missing property (or
    // an owner without a set) counts as the word none: with at most one value the right side
    // must be "none" exactly, with several one of them must be "none" without case.
    bool Evaluate(const clPropertySet* owner) const;
    // The same rules over a reader that tells found from missing (a found value always reads);
    // false for a null or empty reader.
    bool Evaluate(const PropertyReader* reader) const;

    const oxFixedString& GetLeft() const { return m_sLeft; }
    const oxFixedString& GetRight() const { return m_sRight; }
    bool IsNegated() const { return m_bNegate; }

private:
    bool CompareFound(const char* value) const;
    bool CompareMissing() const;

    oxFixedString m_sLeft;
    oxFixedString m_sRight;
    bool m_bNegate = false;
};
