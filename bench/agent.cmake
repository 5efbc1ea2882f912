# The agent's answer against a bare ping to the same connection, and how fast
# it ends on SIGINT.
tavrin_bench(agent SOURCES ${CMAKE_CURRENT_LIST_DIR}/agent_bench.cpp
  LIBS tavrin_pelixd_host DEPS agent pelixd)
