# cmake -DREADELF=<readelf> -DFILE=<linked file> -P check_no_tls.cmake
# Fails when FILE has thread-local storage of its own (a TLS segment) or
# reaches another library's (an undefined TLS symbol, as libstdc++'s
# std::call_once does). Reading the linked file catches it whichever compiler
# built it and wherever it came from: a thread_local or __thread of our own,
# or one inlined from a header.
execute_process(COMMAND ${READELF} -W --demangle --program-headers --syms --dyn-syms ${FILE}
  OUTPUT_VARIABLE elf RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} cannot read ${FILE}")
endif()
string(REPLACE "\n" ";" lines "${elf}")
set(found)
foreach(line ${lines})
  if(line MATCHES "^ +TLS +0x")
    list(APPEND found "a TLS segment")
  elseif(line MATCHES "^ *[0-9]+: [0-9a-f]+ +[0-9a-fx]+ TLS +[A-Z]+ +[A-Z]+ +[A-Z0-9]+ +([^@]*)")
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found ", " found)
  message(FATAL_ERROR "${FILE} uses thread-local storage, which the phone's C library does not "
                      "have on older releases: ${found}")
endif()
