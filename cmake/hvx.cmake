# The precompiled header (Qt and the standard library), built once by a target
# of its own and reused by every library and program: one costs about twenty
# CPU-seconds, and each library used to build its own.
# It is built with Qt's headers but without the QT_<MODULE>_LIB macros that
# linking a Qt module defines: a header built without them serves a target
# that defines them (Qt's headers never ask), not the other way round.
add_library(hvx_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(hvx_pch PRIVATE Qt6::Core)
target_include_directories(hvx_pch SYSTEM PRIVATE
  $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
target_precompile_headers(hvx_pch PRIVATE ${PROJECT_SOURCE_DIR}/src/pch.h)

# hvx_use_pch(target): compiles target's sources against the one precompiled header.
function(hvx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM hvx_pch)
endfunction()

# One static library per folder; all share the precompiled header, and each is
# built as a few unity sources, so the build grows slower than the code.
function(hvx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  hvx_use_pch(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# A subsystem folder: library hvx_<folder> from its sources, with its
# schema.sql (when there is one) compiled in as <folder>::schemaPart. The
# composition root (src/app) links every subsystem registered here.
function(hvx_subsystem)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(schema ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql)
  set(sql "")
  if(EXISTS ${schema})
    file(READ ${schema} sql)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${schema})
  endif()
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${folder}_schema.cpp)
  file(CONFIGURE OUTPUT ${gen} CONTENT
"// generated from ${folder}/schema.sql
#include \"shared/Schema.h\"
namespace ${folder} {
extern const schema::Part schemaPart;
const schema::Part schemaPart = {\"${folder}/schema.sql\", R\"HVXSQL(${sql})HVXSQL\"};
}
" @ONLY)
  hvx_library(hvx_${folder} SOURCES ${A_SOURCES} ${gen} DEPS hvx_shell ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY HVX_SUBSYSTEM_LIBS hvx_${folder})
endfunction()

# A module loaded on first use (platform/module/Module.h): a shared object
# built from SOURCES, carried inside `owner` (and so inside every program that
# links it, as one file) between the symbols hvx_module_<name>_begin and _end.
function(hvx_embedded_module owner name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(target hvx_module_${name})
  add_library(${target} MODULE ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  # Every symbol resolved by its own libraries; only the entry point seen.
  target_link_options(${target} PRIVATE -Wl,-z,defs -Wl,--as-needed)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(so ${CMAKE_CURRENT_BINARY_DIR}/${target}.so)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}.S)
  file(CONFIGURE OUTPUT ${asm} CONTENT
"// generated: the module ${name}'s shared object as bytes
    .section .rodata
    .balign 16
    .globl hvx_module_${name}_begin
    .hidden hvx_module_${name}_begin
hvx_module_${name}_begin:
    .incbin \"${so}\"
    .globl hvx_module_${name}_end
    .hidden hvx_module_${name}_end
hvx_module_${name}_end:
    .section .note.GNU-stack,\"\",@progbits
" @ONLY)
  target_sources(${owner} PRIVATE ${asm})
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${so} SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  add_dependencies(${owner} ${target})
endfunction()
