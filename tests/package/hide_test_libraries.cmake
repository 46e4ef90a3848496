# A configuration as a player's machine sees it: googletest and Google Benchmark are not there.
# Given as CMAKE_TOOLCHAIN_FILE (the environment variable reaches a new build folder that a script
# configures); it names no compiler, so the build stays a native one.
set(CMAKE_DISABLE_FIND_PACKAGE_GTest ON)
set(CMAKE_DISABLE_FIND_PACKAGE_GMock ON)
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)
