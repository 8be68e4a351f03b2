# cmake -DIN=<file> -DOUT=<file.cpp> -DSYMBOL=<name> -P EmbedArray.cmake: writes the bytes of
# IN as the array and size that qx_embed_binary promises.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixty-four bytes a line keeps the file readable to the compiler's diagnostics.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){64})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "#include <cstddef>\n"
  "extern \"C\" {\n"
  "alignas(16) extern const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
  "extern const std::size_t ${SYMBOL}_size = ${size};\n"
  "}\n")
