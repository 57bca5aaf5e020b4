# Libraries whose sources are picked up by folder. A library is made only once
# it has sources, so that subsystems can land one after the other.
function(tessaly_glob_library name type)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$|\\.qrc$|\\.ui$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    return()
  endif()
  add_library(${name} ${type} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One test program per folder under tests/ (its own files only) and one per
# sub-folder of it (with everything below), each test its own process.
function(tessaly_test_dir dir)
  cmake_parse_arguments(ARG "DISPLAY" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  foreach(sub IN LISTS subdirs)
    get_filename_component(subname ${sub} NAME)
    if(IS_DIRECTORY ${sub} AND NOT subname STREQUAL "data")
      set(pass_display)
      if(ARG_DISPLAY)
        set(pass_display DISPLAY)
      endif()
      tessaly_test_dir(${dir}/${subname} ${pass_display} LIBS ${ARG_LIBS})
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
  if(NOT sources)
    return()
  endif()
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT TARGET ${lib})
      message(STATUS "tests/${dir}: ${lib} is not built yet, skipping")
      return()
    endif()
  endforeach()
  string(REPLACE "/" "_" tname "test_${dir}")
  if(ARG_DISPLAY)
    # Its own copy of the entry point, built with TESSALY_TEST_NEEDS_DISPLAY:
    # the one in tessaly_test_support is compiled without it.
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  add_executable(${tname} ${sources})
  target_link_libraries(${tname} PRIVATE tessaly_test_support ${ARG_LIBS})
  target_compile_definitions(${tname} PRIVATE
    TESSALY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESSALY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data")
  if(ARG_DISPLAY)
    target_compile_definitions(${tname} PRIVATE TESSALY_TEST_NEEDS_DISPLAY=1)
  endif()
  # Programs that run on the shared X server and touch its clipboard take
  # turns: every test process of the run sees the same clipboard there.
  set(locks)
  if(ARG_DISPLAY)
    foreach(s IN LISTS sources)
      if(s MATCHES "\\.cpp$|\\.h$")
        file(STRINGS ${s} hits REGEX "[Cc]lipboard|generalPasteboard")
        if(hits)
          set(locks RESOURCE_LOCK x11_clipboard)
        endif()
      endif()
    endforeach()
  endif()
  gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ${locks} ${ARG_PROPERTIES})
endfunction()
