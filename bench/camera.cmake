# One preview frame through the camera module's queue-buffer hook at 800x480
# (dequeue, lock, copy, unlock, enqueue), and one recording frame delivered
# and given back, against a plain memcpy of the same 576000 bytes in the same
# run; and the heap allocations per frame, which must stay at zero.
tavrin_bench(camera SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_bench.cpp
  LIBS camera binder hardware log tavrin_test_support DEPS camera.tavrin gralloc.default)
set_target_properties(bench_camera PROPERTIES ENABLE_EXPORTS ON)
