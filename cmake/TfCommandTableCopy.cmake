# Copies the command folder's headers and its factory table into DST; with
# EXTRA set, the copy's command enumeration gains one type more (before its
# count), as a type added without its factory row would. Run with cmake -P.
file(GLOB headers "${SRC}/*.h")
file(COPY ${headers} "${SRC}/vcmCommandFactories.cpp" DESTINATION "${DST}")
if(EXTRA)
  file(READ "${DST}/vcmECommandType.h" text)
  string(FIND "${text}" "vcmECommandType_COUNT)" at)
  if(at LESS 0)
    message(FATAL_ERROR "vcmECommandType.h no longer ends its enumeration with vcmECommandType_COUNT)")
  endif()
  string(REPLACE "vcmECommandType_COUNT)" "vcmECommandType_ADDEDWITHOUTROW, vcmECommandType_COUNT)" text "${text}")
  file(WRITE "${DST}/vcmECommandType.h" "${text}")
endif()
