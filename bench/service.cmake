# `service list` against 10, 100 and 1000 services: the cost per listed
# service against one plain transaction round trip measured in the same run.
tavrin_bench(service SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_bench.cpp
  LIBS binder utils tavrin_host DEPS service servicemanager)
