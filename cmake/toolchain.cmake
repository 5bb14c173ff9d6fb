if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Pelagrin builds with clang only: g++ 12 frees the temporaries of a co_await expression twice. "
                        "Use a preset, for example: cmake --preset dev")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_SCAN_FOR_MODULES OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Everything is compiled alike, programs included, so that one precompiled header fits every target.
add_compile_options(
    -Wall -Wextra -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers -Wno-missing-designated-field-initializers
    # This standard library calls a function that it has itself deprecated, inside std::stable_sort.
    -Wno-deprecated-declarations
    -fPIC -fno-semantic-interposition -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    "SHELL:-Xclang -fno-pch-timestamp")
add_compile_definitions(GLM_FORCE_CTOR_INIT)
include_directories(src)
add_link_options(-fuse-ld=lld LINKER:--no-as-needed)

if(PELAGRIN_SANITIZE)
    # The vptr and function checks add much code to compile, and find little that the address checks miss.
    set(sanitizers -fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fsanitize-address-outline-instrumentation -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
