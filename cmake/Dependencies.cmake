# TinyXML 2.6.2 from Debian's source package (fetched once per build tree),
# built without TIXML_USE_STL; GoogleTest from Debian's sources.
set(TINYXML_SRC ${CMAKE_BINARY_DIR}/_deps/tinyxml)
if(NOT EXISTS ${TINYXML_SRC}/.patched)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-tinyxml.sh ${TINYXML_SRC}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "TinyXML source could not be fetched")
  endif()
endif()
add_library(tinyxml STATIC
  ${TINYXML_SRC}/tinyxml.cpp ${TINYXML_SRC}/tinystr.cpp
  ${TINYXML_SRC}/tinyxmlerror.cpp ${TINYXML_SRC}/tinyxmlparser.cpp)
target_include_directories(tinyxml SYSTEM PUBLIC ${TINYXML_SRC})
target_compile_options(tinyxml PRIVATE -w)

set(GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
if(EXISTS ${GTEST_SRC}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
endif()
