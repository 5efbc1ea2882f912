# tavrin_board_code(<target>): holds a deliverable, and each static library of
# the project that is part of it, to what the phone's platform build gives
# board code: C++11 (older platform compilers know nothing newer), no
# exceptions and no RTTI (the platform's C++ runtime has neither), and no
# thread-local storage (older releases of the platform's C library have
# none). With -Werror, both GCC and Clang then refuse a C++14 feature,
# dynamic_cast, typeid, try and throw. Thread-local storage is refused after
# the link, by the file's own ELF tables, see check_no_tls.cmake.
function(tavrin_board_code target)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 11)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link ${links})
    if(TARGET ${link} AND NOT link MATCHES "::")
      get_target_property(type ${link} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        tavrin_board_code(${link})
      endif()
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    tavrin_check_no_tls(${target})
  endif()
endfunction()

# The sanitizers' runtimes, which clang links into programs, keep thread-local
# data of their own, so only the builds without them look.
function(tavrin_check_no_tls target)
  if(TAVRIN_SANITIZE OR TAVRIN_TSAN OR TAVRIN_FUZZ)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DFILE=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/check_no_tls.cmake
    VERBATIM)
endfunction()
