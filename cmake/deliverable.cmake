# tavrin_deliverable(<target> <folder>): one of the four files that go onto
# the phone. `cmake --install` lays it out under <folder> of the phone's tree
# (system/...), and nothing else is installed. It is built as the platform
# build builds board code (tavrin_board_code). deliverables/<target>.txt in
# the build says what it is built from, in the platform build's terms, for the
# test that holds the folder's Android.mk to the same.
set(TAVRIN_DELIVERABLES_DIR ${CMAKE_BINARY_DIR}/deliverables)
function(tavrin_deliverable target folder)
  tavrin_board_code(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${folder} RUNTIME DESTINATION ${folder})
  get_target_property(dir ${target} SOURCE_DIR)
  tavrin_platform_build_inputs(${target} ${dir} sources libraries)
  list(JOIN sources " " sources)
  list(JOIN libraries " " libraries)
  tavrin_language_standard(${target} standard)
  file(GENERATE OUTPUT ${TAVRIN_DELIVERABLES_DIR}/${target}.txt CONTENT
"module=${target}
installed=${folder}/$<TARGET_FILE_NAME:${target}>
sources=${sources}
libraries=${libraries}
standard=${standard}
")
endfunction()

# The -std= value a target's C++ sources are compiled with, as the platform
# build's compilers name it.
function(tavrin_language_standard target standard_var)
  get_target_property(standard ${target} CXX_STANDARD)
  get_target_property(extensions ${target} CXX_EXTENSIONS)
  if(extensions)
    set(${standard_var} gnu++${standard} PARENT_SCOPE)
  else()
    set(${standard_var} c++${standard} PARENT_SCOPE)
  endif()
endfunction()

# The sources (relative to <base> folder) and the platform's names of the
# shared libraries that a target is built from. A static library of the
# project counts as part of the target. On the phone the threads are part of
# libc, libdbus is the D-Bus library, and a stand-in is lib<its output name>.
function(tavrin_platform_build_inputs target base sources_var libraries_var)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(target_sources ${target} SOURCES)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(sources)
  foreach(source ${target_sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${base})
    list(APPEND sources ${source})
  endforeach()
  set(libraries)
  foreach(link ${links})
    if(link STREQUAL "Threads::Threads")
      continue()
    elseif(link STREQUAL "PkgConfig::DBUS")
      list(APPEND libraries libdbus)
    elseif(TARGET ${link} AND NOT link MATCHES "::")
      get_target_property(type ${link} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        tavrin_platform_build_inputs(${link} ${base} part_sources part_libraries)
        list(APPEND sources ${part_sources})
        list(APPEND libraries ${part_libraries})
      else()
        get_target_property(name ${link} OUTPUT_NAME)
        if(NOT name)
          set(name ${link})
        endif()
        list(APPEND libraries lib${name})
      endif()
    else()
      message(FATAL_ERROR "${target} links ${link}, which the platform build has no name for")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${libraries_var} ${libraries} PARENT_SCOPE)
endfunction()
