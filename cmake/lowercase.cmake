# Generates the simple lower-case mapping table (field 13 of UnicodeData.txt), in the same
# shape as the case-folding table: {0xFROM,0xTO}, sorted by code point.
# cmake -DIN=UnicodeData.txt -DOUT=lowercase_table.inc -P lowercase.cmake
set(f "[^;]*;")
file(STRINGS "${IN}" lines REGEX "^[0-9A-F]+;${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}[0-9A-F]+;")
set(body "")
set(n 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9A-F]+);${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}${f}([0-9A-F]+);" _ "${line}")
  string(APPEND body "{0x${CMAKE_MATCH_1},0x${CMAKE_MATCH_2}},")
  math(EXPR n "${n} + 1")
  math(EXPR brk "${n} % 8")
  if(brk EQUAL 0)
    string(APPEND body "\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from UnicodeData.txt (simple lower-case mappings); sorted by code point.\n${body}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
