# Gives the linker something to make a library of while its folder has no sources.
set(empty_source ${PROJECT_BINARY_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${empty_source} CONTENT "")

add_library(pch OBJECT ${empty_source})
target_link_libraries(pch PRIVATE fmt::fmt)
target_precompile_headers(pch PRIVATE cmake/pch.h)

add_custom_target(check_layers
    COMMAND ${PELAGRIN_PYTHON} tools/check_layers.py src
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the order of the layers")

# Programs find baked content at bin/../content and its sources at bin/../assets. The baker keeps its own cache.
file(RELATIVE_PATH assets_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/assets)
file(CREATE_LINK ${assets_from_build} ${PROJECT_BINARY_DIR}/assets SYMBOLIC)
file(GLOB baker CONFIGURE_DEPENDS tools/bake/bake.py)
if(baker)
    add_custom_target(content
        COMMAND ${PELAGRIN_PYTHON} ${baker} assets ${PROJECT_BINARY_DIR}/content
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Baking content")
else()
    add_custom_target(content)
endif()

function(pelagrin_glob result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Components register themselves from static initializers that nothing refers to, so archives are linked whole.
function(pelagrin_link target)
    foreach(library IN LISTS ARGN)
        if(BUILD_SHARED_LIBS)
            target_link_libraries(${target} PUBLIC ${library})
        else()
            target_link_libraries(${target} PUBLIC $<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>)
        endif()
    endforeach()
endfunction()

# pelagrin_library(name SOURCES files... [USES our libraries...] [EXTERNAL other libraries...] [PCH target])
function(pelagrin_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH" "SOURCES;USES;EXTERNAL")
    if(NOT arg_SOURCES)
        set(arg_SOURCES ${empty_source})
    endif()
    if(NOT arg_PCH)
        set(arg_PCH pch)
    endif()
    add_library(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME pelagrin_${name} DEFINE_SYMBOL "")
    target_precompile_headers(${name} REUSE_FROM ${arg_PCH})
    target_link_libraries(${name} PUBLIC ${arg_EXTERNAL})
    pelagrin_link(${name} ${arg_USES})
    # A shared library names everything it calls among the libraries it uses, so a call against the layers' order
    # fails to link. The sanitizers' runtime is linked into the programs only, so their builds cannot check this.
    if(BUILD_SHARED_LIBS AND NOT PELAGRIN_SANITIZE)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

function(pelagrin_layer name)
    pelagrin_glob(sources src/${name})
    pelagrin_library(${name} SOURCES ${sources} ${ARGN})
    add_dependencies(${name} check_layers)
endfunction()

# Takes the arguments of pelagrin_library, and NO_CONTENT for a program that loads no assets.
function(pelagrin_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_CONTENT" "PCH" "SOURCES;USES;EXTERNAL")
    if(NOT arg_PCH)
        set(arg_PCH pch)
    endif()
    # The objects are a target of their own so that they compile while the content bakes.
    add_library(${name}_objects OBJECT ${arg_SOURCES})
    target_precompile_headers(${name}_objects REUSE_FROM ${arg_PCH})
    target_link_libraries(${name}_objects PUBLIC ${arg_EXTERNAL})
    pelagrin_link(${name}_objects ${arg_USES})
    add_executable(${name})
    target_link_libraries(${name} PRIVATE ${name}_objects)
    if(NOT arg_NO_CONTENT)
        add_dependencies(${name} content)
    endif()
endfunction()
