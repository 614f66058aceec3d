# Writes a C++ source that holds files as byte arrays, so that the executable
# carries its art and no data file can go missing. Run as
#   cmake -DOUTPUT=file.cpp -DHEADER=name.h "-DFILES=Name=path|..." -P embed_files.cmake
# Each Name becomes `const EmbeddedFile Name` as declared in HEADER.
set(source "// Made at build time from the committed art; do not edit.\n#include \"${HEADER}\"\n\nnamespace {\n")
set(records "")
string(REPLACE "|" ";" entries "${FILES}")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" cut)
  string(SUBSTRING "${entry}" 0 ${cut} name)
  math(EXPR after "${cut} + 1")
  string(SUBSTRING "${entry}" ${after} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Lines of 16 bytes keep the source readable in an editor.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND source "const unsigned char ${name}Bytes[] = {\n    ${bytes}\n};\n")
  string(APPEND records "const EmbeddedFile ${name} = {${name}Bytes, ${size}};\n")
endforeach()
string(APPEND source "}  // namespace\n\n${records}")
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
