/*
 * Splits a test into path, operator and value list once, then answers it for whichever owner or
 * reader is given. Both Evaluate overloads only look the property up; CompareFound and
 * CompareMissing hold the rules, so the two sources cannot drift apart. Negation is applied last,
 * as a comparison of the match with m_bNegate.
 */
#include "clExpression.h"

#include <strings.h>

#include <cstring>

#include "cbPools.h"
#include "clPropertySet.h"
#include "oxMem.h"
#include "oxString.h"

namespace
{
// Pairs with the OX_NEW in s_Create; the default deleter of shared_ptr would use plain delete.
void DeleteExpression(clExpression* expression) { OX_DELETE(expression); }

// Calls visit(start, length) for each value of the right side split at ",": an empty right
// side has no value, a trailing "," adds none, a leading one gives an empty first value.
// Stops and answers true as soon as visit does.
template <class Visit>
bool AnyValue(const char* right, Visit visit)
{
    const char* start = right;
    while (*start)
    {
        const char* comma = std::strchr(start, ',');
        const size_t length = comma ? (size_t)(comma - start) : std::strlen(start);
        if (visit(start, length))
            return true;
        if (!comma)
            break;
        start = comma + 1;
    }
    return false;
}

u32 CountValues(const char* right)
{
    u32 count = 0;
    AnyValue(right, [&count](const char*, size_t) {
        ++count;
        return false;
    });
    return count;
}

bool EqualsNoCase(const char* value, size_t length, const char* text)
{
    // The value is a slice with no terminator of its own. Without the length test, the slice
    // "fire" would match the text "fireball".
    return std::strlen(text) == length && strncasecmp(value, text, length) == 0;
}
} // namespace

clExpressionPtr clExpression::s_Create(const char* text, const char* prefix)
{
    if (!text || !*text)
        return clExpressionPtr();
    const std::string source(text);
    bool negate = false;
    // "a!=b==c" therefore splits at "==", giving the path "a!=b" and the value "c".
    size_t op = source.find("==");
    if (op == std::string::npos)
    {
        op = source.find("!=");
        negate = true;
    }
    if (op == std::string::npos)
        return clExpressionPtr();
    clExpressionPtr expression(OX_NEW(E_POOL_LIVE) clExpression(), &DeleteExpression);
    // With prefix "casting/", the text "type==fire" gives the path "casting/type" and the value
    // "fire". Both operators are two characters long, hence op + 2.
    expression->m_sLeft = (std::string(prefix ? prefix : "") + source.substr(0, op)).c_str();
    expression->m_sRight = source.substr(op + 2).c_str();
    expression->m_bNegate = negate;
    return expression;
}

bool clExpression::CompareFound(const char* value) const
{
    const char* right = m_sRight.c_str();
    if (!*right)
        return true;
    const bool found =
        AnyValue(right, [value](const char* start, size_t length) { return EqualsNoCase(start, length, value); });
    // For "type!=fire,ice" and the value "Ice", found and m_bNegate are both true, so the answer
    // is false: "!=" means none of the listed values.
    return found != m_bNegate;
}

bool clExpression::CompareMissing() const
{
    const char* right = m_sRight.c_str();
    bool none = false;
    // The whole right side is compared here, so "None" does not match, nor does "none,", which
    // counts as one value.
    if (CountValues(right) <= 1)
        none = std::strcmp(right, "none") == 0;
    else
        none = AnyValue(right, [](const char* start, size_t length) { return EqualsNoCase(start, length, "none"); });
    return none != m_bNegate;
}

bool clExpression::Evaluate(const clPropertySet* owner) const
{
    if (!owner)
        return false;
    oxString text;
    switch (owner->GetPropertyText(m_sLeft.c_str(), text))
    {
    case clPropertySet::EText_READ:
        return CompareFound(text.c_str());
    case clPropertySet::EText_UNREADABLE:
        // Returned directly, so "!=" is false here as well.
        return false;
    case clPropertySet::EText_MISSING:
    default:
        return CompareMissing();
    }
}

bool clExpression::Evaluate(const PropertyReader* reader) const
{
    if (!reader || !*reader)
        return false;
    std::string value;
    if ((*reader)(m_sLeft.c_str(), value))
        return CompareFound(value.c_str());
    return CompareMissing();
}
