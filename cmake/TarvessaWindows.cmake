# The Windows configuration, included by the top-level CMakeLists.txt when cross-building with
# cmake/mingw-w64.cmake. It builds the platform core, the rules and forms of the launcher, the
# game window and the cleaner, the controls, the Win32 services and GUI backend and the
# program itself and its installer, and runs their tests under Wine with the label `windows`.

include(CTest)

add_subdirectory(assets)
add_subdirectory(platform)
add_subdirectory(controls)
add_subdirectory(cleaner)
add_subdirectory(game)
add_subdirectory(launcher)
add_subdirectory(app)
include(TarvessaInstaller)
if(BUILD_TESTING)
  add_subdirectory(tests/fixtures)
  add_subdirectory(tests/windows)
endif()
