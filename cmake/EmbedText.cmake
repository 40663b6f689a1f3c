# Turns text files into a library of C++ string constants, one per file,
# named after the file (bridge_template.js -> ozc::embedded::bridge_template_js).
function(ozc_embed_text_files target files)
  set(out_dir ${CMAKE_BINARY_DIR}/embedded)
  set(header ${out_dir}/embedded/embedded_text.h)
  set(source ${out_dir}/embedded_text.cpp)
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DOUT_HEADER=${header} -DOUT_SOURCE=${source} "-DFILES=${files}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTextRun.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/EmbedTextRun.cmake
    COMMENT "Embedding page scripts"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
