# What the embedding functions share: each file becomes a pair of symbols in the target, its
# bytes from the assembler's .incbin followed by one zero byte, so no build step copies them.

# embed_blobs(<out-var> <symbol-prefix> <file>...)
#
# Sets <out-var> to C++ source that declares, for the file at position i of the list, the
# arrays <symbol-prefix>_<i> (its first byte) and <symbol-prefix>_<i>_end (one past its last).
function(embed_blobs out prefix)
  set(blobs "")
  set(index 0)
  foreach(file ${ARGN})
    get_filename_component(path "${file}" ABSOLUTE)
    if(path MATCHES "[\"\\\\\n]")
      message(FATAL_ERROR "embed_blobs: unusable path ${path}")
    endif()
    set(symbol "${prefix}_${index}")
    string(APPEND blobs
      "asm(\".pushsection .rodata\\n.global ${symbol}\\n.hidden ${symbol}\\n.balign 16\\n${symbol}:\\n"
      ".incbin \\\"${path}\\\"\\n.global ${symbol}_end\\n.hidden ${symbol}_end\\n${symbol}_end:\\n"
      ".byte 0\\n.popsection\");\n"
      "extern \"C\" const unsigned char ${symbol}[];\n"
      "extern \"C\" const unsigned char ${symbol}_end[];\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} "${blobs}" PARENT_SCOPE)
endfunction()

# embed_generated_source(<target> <generated> <file>...)
#
# Adds the generated source to the target and rebuilds it when one of the files changes.
function(embed_generated_source target generated)
  set(sources "")
  foreach(file ${ARGN})
    get_filename_component(path "${file}" ABSOLUTE)
    list(APPEND sources "${path}")
  endforeach()
  target_sources(${target} PRIVATE "${generated}")
  set_source_files_properties("${generated}" TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${sources}" GENERATED TRUE)
endfunction()
