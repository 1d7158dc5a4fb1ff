# One static library per subsystem; all share the precompiled header.
function(hvx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/pch.h)
endfunction()

# The schema files of every subsystem, in subsystem order, compiled into one
# source so that `hvx --init-db` and the test fixture apply the same DDL.
function(hvx_embed_schemas out)
  set(body "// generated from the subsystems' schema.sql files\n#include \"shared/Schema.h\"\nnamespace schema {\nconst std::vector<Part>& parts() {\n  static const std::vector<Part> all = {\n")
  foreach(f ${ARGN})
    file(READ ${f} sql)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${f})
    string(APPEND body "    {\"${rel}\", R\"HVXSQL(${sql})HVXSQL\"},\n")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
  endforeach()
  string(APPEND body "  };\n  return all;\n}\n}\n")
  file(CONFIGURE OUTPUT ${out} CONTENT "${body}" @ONLY)
endfunction()
