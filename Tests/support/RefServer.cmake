# The reference web service (Tests/support) as a library, for the tests and the benchmarks.
if(NOT TARGET pelorin_refserver)
    file(GLOB _refserver_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Ref*.cpp)
    list(FILTER _refserver_srcs EXCLUDE REGEX "RefServerMain\\.cpp$")
    add_library(pelorin_refserver STATIC ${_refserver_srcs})
    target_link_libraries(pelorin_refserver PUBLIC pelorin_online Qt6::Network)
    target_include_directories(pelorin_refserver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_compile_definitions(pelorin_refserver PRIVATE PELORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
