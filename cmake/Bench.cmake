# Benchmark programs (scripts/bench.sh runs them and prints one table).
add_executable (minimal-window-app tools/bench/MinimalWindowApp.cpp)
target_link_libraries (minimal-window-app PRIVATE ruvudadud_core)
