# The Windows configuration, included by the top-level CMakeLists.txt when cross-building with
# cmake/mingw-w64.cmake. It builds the layers that need no GUI backend (the platform core, the
# rules and forms of the launcher, the game window and the cleaner, the controls) and the Win32
# services, and runs their tests under Wine with the label `windows`.

include(CTest)

add_subdirectory(assets)
add_subdirectory(platform)
add_subdirectory(controls)
add_subdirectory(cleaner)
add_subdirectory(game)
add_subdirectory(launcher)
if(BUILD_TESTING)
  add_subdirectory(tests/fixtures)
  add_subdirectory(tests/windows)
endif()
