# pelorin_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (and a resources.qrc
# when present). Sources are globbed so that several people can add units side by side.
function(pelorin_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    file(GLOB qrcs CONFIGURE_DEPENDS ${dir}/*.qrc)
    add_library(${name} STATIC ${srcs} ${qrcs})
    target_include_directories(${name} PUBLIC ${dir})
    file(GLOB subdirs LIST_DIRECTORIES true ${dir}/*)
    foreach(sub ${subdirs})
        if(IS_DIRECTORY ${sub})
            target_include_directories(${name} PUBLIC ${sub})
        endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_QT})
endfunction()

# pelorin_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
# Discovery happens when the tests run, so the build never starts a test binary.
function(pelorin_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pelorin_testmain GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        PELORIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/Tests/fixtures"
        PELORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TEST_PREFIX "${name}.")
endfunction()
