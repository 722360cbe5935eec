# The product's facts a maintainer changes, in one place: the version and the publisher, as cache
# settings. They are checked here and written into one generated header (gen/product.h) that the
# code, the tests and the version resource include; the manifest is generated from the same values.
# The pictures of the pages (docs/pages) show the default version.
set(orvik_default_version 1.2.0)
set(ORVIK_VERSION ${orvik_default_version} CACHE STRING "Product version: 1 to 4 numbers of 0..65535 separated by dots, e.g. 1.2.0")
set(ORVIK_PUBLISHER Orvik CACHE STRING "Publisher: the registration record's Publisher, CompanyName, (c) line")

# The version resource holds four 16-bit numbers; a leading zero would make the text and the
# numbers disagree ("1.02" against 1,2).
if(NOT ORVIK_VERSION MATCHES "^(0|[1-9][0-9]*)(\\.(0|[1-9][0-9]*))?(\\.(0|[1-9][0-9]*))?(\\.(0|[1-9][0-9]*))?$")
  message(FATAL_ERROR "ORVIK_VERSION=\"${ORVIK_VERSION}\" is not a version: give 1 to 4 numbers separated "
                      "by dots, without leading zeros, such as 1.2.0")
endif()
string(REPLACE "." ";" orvik_version_numbers "${ORVIK_VERSION}")
foreach(n IN LISTS orvik_version_numbers)
  string(LENGTH "${n}" digits)
  if(digits GREATER 5 OR n GREATER 65535)
    message(FATAL_ERROR "ORVIK_VERSION=\"${ORVIK_VERSION}\": ${n} is too large; a version resource holds "
                        "numbers up to 65535")
  endif()
endforeach()
list(LENGTH orvik_version_numbers count)
while(count LESS 4)
  list(APPEND orvik_version_numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
string(REPLACE ";" "," ORVIK_VERSION_NUMBERS "${orvik_version_numbers}")
string(REPLACE ";" "." ORVIK_VERSION_QUAD "${orvik_version_numbers}")

# The publisher stands in C++ and .rc string literals: no quote, backslash or line break.
if(ORVIK_PUBLISHER STREQUAL "" OR ORVIK_PUBLISHER MATCHES "[\"\\\\\n\r\t]")
  message(FATAL_ERROR "ORVIK_PUBLISHER=\"${ORVIK_PUBLISHER}\": give a non-empty name without quotes, "
                      "backslashes or line breaks")
endif()

message(STATUS "Version: ${ORVIK_VERSION}, publisher: ${ORVIK_PUBLISHER}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/product.h.in ${gen_dir}/product.h @ONLY)
