# Initial cache of the browser build (tools/web/build.sh: emcmake cmake -C this).
# -O2 like the libraries, and no fused multiply-adds (the game adds that flag too).
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(CMAKE_C_FLAGS "-O2 -ffp-contract=off" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-O2 -ffp-contract=off" CACHE STRING "")
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH CACHE STRING "")
# emcmake's default emulator passes node a flag node 20 rejects; node 20 also needs
# --no-experimental-fetch to run this emscripten's output.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "")
