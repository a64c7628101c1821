# -DFUZZ=ON: the fuzz targets with clang's libFuzzer, address and undefined-behaviour
# sanitizers, in a build folder of their own (README, "Fuzzing"). Nothing else is built.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FUZZ=ON needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

set(fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

# The tool that writes the results program's sources with CP932 literals for clang; built
# without instrumentation.
add_executable(escape_cp932 ${fuzz_dir}/escape_cp932.cpp)

add_compile_options(-g -O1 -fno-omit-frame-pointer
                    -fsanitize=fuzzer-no-link,address,undefined)
add_link_options(-fsanitize=address,undefined)

# The print program's libraries are UTF-8 throughout: built as they are.
add_subdirectory(print)

# The results program's sources, copied with their literals escaped, as one library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
set(escaped_root ${CMAKE_BINARY_DIR}/escaped)
file(GLOB_RECURSE results_files CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/results/*.cpp ${PROJECT_SOURCE_DIR}/results/*.h)
list(FILTER results_files EXCLUDE REGEX "/(bench|app/main\\.cpp)")
set(escaped_files "")
foreach(file ${results_files})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
  set(escaped ${escaped_root}/${relative})
  add_custom_command(OUTPUT ${escaped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${escaped_root}/results
                     COMMAND escape_cp932 ${file} ${escaped}
                     DEPENDS ${file} escape_cp932 VERBATIM)
  list(APPEND escaped_files ${escaped})
endforeach()
foreach(layer shell model entry setup compute reports app)
  file(MAKE_DIRECTORY ${escaped_root}/results/${layer})
endforeach()
add_library(fuzz_results STATIC ${escaped_files})
target_include_directories(fuzz_results PUBLIC ${escaped_root})
target_compile_options(fuzz_results PUBLIC -Wno-invalid-source-encoding)
target_compile_definitions(fuzz_results PRIVATE HAKOBU_BUILD_EPOCH=0)
target_link_libraries(fuzz_results PUBLIC PkgConfig::PCRE2 PkgConfig::NCURSESW)

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${fuzz_dir}/fuzz_*.cpp)
foreach(src ${fuzz_sources})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(name MATCHES "^fuzz_txp_")
    target_link_libraries(${name} PRIVATE txp_layout)
  else()
    target_sources(${name} PRIVATE ${fuzz_dir}/results_fuzz_support.cpp)
    target_link_libraries(${name} PRIVATE fuzz_results)
    target_compile_definitions(${name} PRIVATE
      SAMPLE_RACE_DIR="${PROJECT_SOURCE_DIR}/examples/sample-race")
  endif()
endforeach()
