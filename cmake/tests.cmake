find_package(GTest REQUIRED)

add_library(test_pch OBJECT ${empty_source})
target_link_libraries(test_pch PRIVATE fmt::fmt GTest::gmock)
target_precompile_headers(test_pch PRIVATE cmake/pch.h <gmock/gmock.h> <gtest/gtest.h>)

# The distribution's GoogleTest is a static library. It goes whole into test_support, so a program has one copy of it.
pelagrin_glob(support_sources tests/support)
pelagrin_library(test_support SOURCES ${support_sources} USES engine PCH test_pch)
target_link_libraries(test_support PRIVATE
    -Wl,--whole-archive $<TARGET_FILE:GTest::gmock> $<TARGET_FILE:GTest::gtest> -Wl,--no-whole-archive)
target_include_directories(test_support PUBLIC tests)

# Each folder of tests/ is one program, <folder>_tests. One named after a layer sees that layer; any other sees the
# whole game and the driver.
function(pelagrin_test_program folder)
    set(library driver)
    set(shards 8)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} AND TARGET ${folder})
        set(library ${folder})
        set(shards 4)
    endif()
    if(folder STREQUAL "runtime")
        set(options NO_CONTENT)
    endif()
    pelagrin_glob(sources tests/${folder})
    pelagrin_program(${folder}_tests ${options} SOURCES ${sources} USES ${library} test_support PCH test_pch)

    # Shards run side by side without paying for one process per test. The time-out only stops a hang: a shard of
    # the scenarios took 20 minutes under the sanitizers on a machine that ran twice as many jobs as it has cores.
    math(EXPR last_shard "${shards} - 1")
    foreach(shard RANGE ${last_shard})
        add_test(NAME ${folder}.${shard} COMMAND ${folder}_tests --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
        set_tests_properties(${folder}.${shard} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}" COST ${shards} TIMEOUT 3600)
    endforeach()
endfunction()

file(GLOB_RECURSE test_folders CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/tests tests/*.cpp)
list(TRANSFORM test_folders REPLACE "/.*" "")
list(REMOVE_DUPLICATES test_folders)
list(REMOVE_ITEM test_folders support)
foreach(folder IN LISTS test_folders)
    pelagrin_test_program(${folder})
endforeach()

add_test(NAME tools.pictures COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/pictures_test.py)
add_test(NAME tools.luts COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/luts_test.py)
add_test(NAME tools.rigs COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/rigs_test.py)
add_test(NAME content.icons COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/icons_test.py)
add_test(NAME tools.levels COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/levels_test.py)
add_test(NAME content.levels COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/levels/check.py)


# One seeded deal of every level: none may get stuck or log an error.
foreach(shard RANGE 7)
    add_test(NAME levels.${shard} COMMAND ${PELAGRIN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/levels/measure.py
        --driver $<TARGET_FILE:pelagrin-drive> --deals 1 --no-marks --jobs 1 --shard ${shard} 8)
    set_tests_properties(levels.${shard} PROPERTIES COST 8 TIMEOUT 1200)
endforeach()
