# set_light for the backlight against a plain write() of the same text to the
# same kind of file, measured in the same run; and the heap allocations per
# setter call, which must stay at zero.
tavrin_bench(lights SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lights_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/lights/allocation_counter.cpp
  LIBS tavrin_sim_leds tavrin_test_support DEPS lights.tavrin)
target_include_directories(bench_lights PRIVATE ${PROJECT_SOURCE_DIR}/tests/lights)
set_target_properties(bench_lights PROPERTIES ENABLE_EXPORTS ON)
