# The Windows installer of this build's channel, made by Debian's NSIS from the cross-built
# program:
#   cmake --build build-win --target tarvessa-setup
#   -> build-win/packages/tarvessa-launcher-<version>+ch<channel>-setup.exe
# The installer script is packaging/windows/tarvessa-setup.nsi. Without makensis the Windows
# build goes on and only this target is missing (tools/deps.sh installs it).

set(TARVESSA_WINDOWS_PUBLISHER "Tarvessa launcher developers" CACHE STRING
    "Publisher the Windows installer shows in the system's list of programs")

find_program(TARVESSA_MAKENSIS makensis)
find_program(TARVESSA_MINGW_STRIP ${TARVESSA_MINGW_TRIPLE}-strip)

# The same version text as the Debian package's and the version label's tooltip.
set(TARVESSA_SETUP_VERSION "${TARVESSA_VERSION}+ch${CHANNEL_ID}")
set(TARVESSA_SETUP_DIR "${PROJECT_BINARY_DIR}/packages")
set(TARVESSA_SETUP_FILE "${TARVESSA_SETUP_DIR}/tarvessa-launcher-${TARVESSA_SETUP_VERSION}-setup.exe")

if(NOT TARVESSA_MAKENSIS OR NOT TARVESSA_MINGW_STRIP)
  message(STATUS "makensis or ${TARVESSA_MINGW_TRIPLE}-strip not found: no Windows installer "
                 "(tools/deps.sh installs them)")
  return()
endif()

# The resource's version is four plain numbers ("05" is 5).
string(REPLACE "." ";" parts "${TARVESSA_VERSION}")
set(vi_version "")
foreach(part ${parts})
  math(EXPR number "${part}")
  list(APPEND vi_version ${number})
endforeach()
string(REPLACE ";" "." vi_version "${vi_version}")

set(script "${PROJECT_SOURCE_DIR}/packaging/windows/tarvessa-setup.nsi")
set(icon "${PROJECT_SOURCE_DIR}/assets/icons/tarvessa-launcher.ico")
# Players get the program without its debugging sections.
set(stripped "${CMAKE_CURRENT_BINARY_DIR}/setup/tarvessa-launcher.exe")
add_custom_command(
  OUTPUT "${TARVESSA_SETUP_FILE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/setup"
          "${TARVESSA_SETUP_DIR}"
  COMMAND "${TARVESSA_MINGW_STRIP}" --strip-debug -o "${stripped}"
          "$<TARGET_FILE:tarvessa-launcher>"
  COMMAND "${TARVESSA_MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DVERSION=${TARVESSA_VERSION}" "-DVI_VERSION=${vi_version}"
          "-DCHANNEL=${CHANNEL_ID}" "-DPROGRAM_FILE=${stripped}" "-DICON_FILE=${icon}"
          "-DPUBLISHER=${TARVESSA_WINDOWS_PUBLISHER}" "-DOUTFILE=${TARVESSA_SETUP_FILE}"
          "${script}"
  DEPENDS tarvessa-launcher "${script}" "${icon}"
  COMMENT "Making the installer tarvessa-launcher-${TARVESSA_SETUP_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(tarvessa-setup ALL DEPENDS "${TARVESSA_SETUP_FILE}")
