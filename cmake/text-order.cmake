# Text layout of the released ELF library: the functions that script runs
# execute come first in .text, in the order of cmake/zorvylite-text-order.ld,
# and the rest (snapshots, typed arrays, error paths, rarely used built-ins)
# after them.  A process maps a shared library's pages in 64 KiB runs as it
# first touches them, so code spread over the whole text makes every run of
# it resident; gathered, the unused part of the text is never touched.
#
# The linker script is the linker's own default with two changes: the order
# file is included at the head of .text, and .fini (run at exit) moves in
# front of .text so that it does not keep the last run of the text resident.
# Where the default script cannot be read or has another shape, the library
# is linked as usual.  Sets zorvy_text_order_options (link options, empty
# when the layout is not used).

set(zorvy_text_order_options "")
set(zorvy_text_order_file ${PROJECT_SOURCE_DIR}/cmake/zorvylite-text-order.ld)
set(zorvy_text_script ${PROJECT_BINARY_DIR}/zorvylite-text.ld)

execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} ${zorvy_arch_flags} -shared -Wl,--verbose -o ${PROJECT_BINARY_DIR}/zorvy-ld-probe.so -x c /dev/null
  OUTPUT_VARIABLE zorvy_ld_out ERROR_QUIET RESULT_VARIABLE zorvy_ld_result)
file(REMOVE ${PROJECT_BINARY_DIR}/zorvy-ld-probe.so)

set(zorvy_ld_rule "==================================================")
string(FIND "${zorvy_ld_out}" "${zorvy_ld_rule}\n" zorvy_ld_begin)
string(FIND "${zorvy_ld_out}" "\n${zorvy_ld_rule}" zorvy_ld_end REVERSE)
set(zorvy_fini "  .fini           :\n  {\n    KEEP (*(SORT_NONE(.fini)))\n  }\n")
set(zorvy_text_head "  .text           :\n  {\n")

if(zorvy_ld_result EQUAL 0 AND zorvy_ld_begin GREATER -1 AND zorvy_ld_end GREATER zorvy_ld_begin)
  string(LENGTH "${zorvy_ld_rule}\n" zorvy_ld_rule_length)
  math(EXPR zorvy_ld_begin "${zorvy_ld_begin} + ${zorvy_ld_rule_length}")
  math(EXPR zorvy_ld_length "${zorvy_ld_end} - ${zorvy_ld_begin}")
  string(SUBSTRING "${zorvy_ld_out}" ${zorvy_ld_begin} ${zorvy_ld_length} zorvy_ld_script)

  string(FIND "${zorvy_ld_script}" "${zorvy_fini}" zorvy_fini_at)
  string(FIND "${zorvy_ld_script}" "${zorvy_text_head}" zorvy_text_at)
  if(zorvy_fini_at GREATER -1 AND zorvy_text_at GREATER -1)
    string(REPLACE "${zorvy_fini}" "" zorvy_ld_script "${zorvy_ld_script}")
    string(REPLACE "${zorvy_text_head}"
      "${zorvy_fini}${zorvy_text_head}    INCLUDE ${zorvy_text_order_file}\n" zorvy_ld_script "${zorvy_ld_script}")
    file(WRITE ${zorvy_text_script} "${zorvy_ld_script}\n")
    set(zorvy_text_order_options -ffunction-sections -Wl,-T,${zorvy_text_script})
  endif()
endif()

if(NOT zorvy_text_order_options)
  message(STATUS "the linker's default script has another shape: the library's text keeps the compiler's order")
endif()
