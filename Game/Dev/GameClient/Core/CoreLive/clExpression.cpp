#include "clExpression.h"

#include <strings.h>

#include <vector>

namespace
{
// Split at ",": an empty right side has no value, a trailing "," adds none.
std::vector<std::string> SplitValues(const std::string& right)
{
    std::vector<std::string> values;
    size_t start = 0;
    while (start < right.size())
    {
        const size_t comma = right.find(',', start);
        if (comma == std::string::npos)
        {
            values.push_back(right.substr(start));
            break;
        }
        values.push_back(right.substr(start, comma - start));
        start = comma + 1;
    }
    return values;
}
} // namespace

clExpressionPtr clExpression::s_Create(const char* text, const char* prefix)
{
    if (!text || !*text)
        return clExpressionPtr();
    const std::string source(text);
    bool negate = false;
    size_t op = source.find("==");
    if (op == std::string::npos)
    {
        op = source.find("!=");
        negate = true;
    }
    if (op == std::string::npos)
        return clExpressionPtr();
    clExpressionPtr expression = std::make_shared<clExpression>();
    expression->m_sLeft = std::string(prefix ? prefix : "") + source.substr(0, op);
    expression->m_sRight = source.substr(op + 2);
    expression->m_bNegate = negate;
    return expression;
}

bool clExpression::Evaluate(const PropertyReader* reader) const
{
    if (!reader || !*reader)
        return false;
    const std::vector<std::string> values = SplitValues(m_sRight);
    std::string value;
    if ((*reader)(m_sLeft, value))
    {
        if (values.empty())
            return true;
        bool found = false;
        for (const std::string& candidate : values)
            if (strcasecmp(candidate.c_str(), value.c_str()) == 0)
                found = true;
        return found != m_bNegate;
    }
    bool none = false;
    if (values.size() <= 1)
        none = m_sRight == "none";
    else
        for (const std::string& candidate : values)
            if (strcasecmp(candidate.c_str(), "none") == 0)
                none = true;
    return none != m_bNegate;
}
