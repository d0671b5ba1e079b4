# pelorin_library(NAME DIR [UNITS regex] [NOT_UNITS regex] [DEPS ...] [QT ...])
# A static library of the units in DIR (and its subfolders, such as foundation/qv). UNITS keeps only
# the units whose name (the file name without .h/.cpp) matches the regular expression; NOT_UNITS
# drops the ones that match. That is how one folder holds two layers: the same expression goes to
# UNITS of the upper library and NOT_UNITS of the lower one, so every unit is in exactly one.
# Sources are globbed so that several people can add units side by side. A layer that has no code
# yet is an interface library with the same dependencies, so the graph is whole from the start and
# whatever links it already gets the layers below.
function(pelorin_library name dir)
    cmake_parse_arguments(ARG "" "UNITS;NOT_UNITS" "DEPS;QT" ${ARGN})
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(srcs)
    set(has_code FALSE)
    foreach(f ${all})
        get_filename_component(unit ${f} NAME)
        string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${unit}")
        if(ARG_UNITS AND NOT unit MATCHES "${ARG_UNITS}")
            continue()
        endif()
        if(ARG_NOT_UNITS AND unit MATCHES "${ARG_NOT_UNITS}")
            continue()
        endif()
        list(APPEND srcs ${f})
        if(f MATCHES "\\.cpp$")
            set(has_code TRUE)
        endif()
    endforeach()

    file(GLOB subdirs LIST_DIRECTORIES true ${dir}/*)
    set(includes ${dir})
    foreach(sub ${subdirs})
        if(IS_DIRECTORY ${sub})
            list(APPEND includes ${sub})
        endif()
    endforeach()

    if(has_code)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${includes})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_QT})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${includes})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_QT})
    endif()
    set_property(GLOBAL APPEND PROPERTY PELORIN_LIBRARIES ${name})
endfunction()

# pelorin_write_library_graph(FILE): writes every edge reachable from the program's libraries, one
# "from -> to" per line, for the library-graph check. Qt's own targets are followed too, so the
# check sees that QtWidgets brings QtGui.
function(pelorin_write_library_graph file)
    get_property(todo GLOBAL PROPERTY PELORIN_LIBRARIES)
    set(seen)
    set(lines)
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(type ${t} TYPE)
        set(deps)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(deps ${t} LINK_LIBRARIES)
        endif()
        get_target_property(ideps ${t} INTERFACE_LINK_LIBRARIES)
        foreach(d ${deps} ${ideps})
            # Generator expressions and plain linker flags are not libraries of ours or Qt's.
            if(NOT d OR d MATCHES "^\\$<|NOTFOUND$" OR NOT TARGET ${d})
                continue()
            endif()
            get_target_property(aliased ${d} ALIASED_TARGET)
            if(aliased)
                set(d ${aliased})
            endif()
            if(NOT d MATCHES "^(pelorin_|Qt6::)")
                continue()
            endif()
            list(APPEND lines "${t} -> ${d}")
            list(APPEND todo ${d})
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES lines)
    list(JOIN lines "\n" text)
    file(WRITE ${file} "${text}\n")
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
