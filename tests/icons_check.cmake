# The icon files and the compiled-in window icon are generated from one
# drawing; this test fails when a checked-in file no longer matches it.
# Include from tests/CMakeLists.txt: include(icons_check.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME icons_generated COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_icons.py --check)
set_tests_properties(icons_generated PROPERTIES LABELS unit ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
