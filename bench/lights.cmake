# set_light for the backlight against a plain write() of the same text to the
# same kind of file, measured in the same run; and the heap allocations per
# setter call, which must stay at zero.
tavrin_bench(lights SOURCES ${CMAKE_CURRENT_LIST_DIR}/lights_bench.cpp
  LIBS tavrin_sim_leds tavrin_module_allocations DEPS lights.tavrin)
set_target_properties(bench_lights PROPERTIES ENABLE_EXPORTS ON)
