/*
 * Splits an advertisement's file name at its first underscore, so "abri_01.jpg" yields the format
 * "abri", and reports whether there was one.
 */
#include "mktCommercial.h"

#include "oxLog.h"

bool mktCommercial::SetFilename(const std::string& fileName)
{
    m_sFilename = fileName;
    const size_t where = fileName.find('_');
    OX_ASSERT_TEXT(where != std::string::npos, "Marketing", "uWhere != U32_ERROR",
                   "mktCommercial::SetFilename() wrong parameter!");
    m_sFormat = where == std::string::npos ? fileName : fileName.substr(0, where);
    return where != std::string::npos;
}
