// Only there to build the tests' precompiled header (tests/CMakeLists.txt).
