# zorva_embed(<out-var> <file> <symbol> ...): turns binary files into C++ byte arrays
# `extern const unsigned char <symbol>[]; extern const std::size_t <symbol>_size;`.
function(zorva_embed out)
  set(sources)
  list(LENGTH ARGN n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARGN ${i} file)
    list(GET ARGN ${j} symbol)
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    set(dst ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -DIN=${src} -DOUT=${dst} -DSYMBOL=${symbol} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_one.cmake
      DEPENDS ${src} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_one.cmake VERBATIM)
    list(APPEND sources ${dst})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
