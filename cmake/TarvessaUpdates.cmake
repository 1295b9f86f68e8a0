# The channel's update settings, fixed when the program is built (see docs/operators.md):
#
#   TARVESSA_UPDATE_URL  the https address of the channel's signed update description
#   TARVESSA_UPDATE_KEY  the operator's public key: a PEM file's path, or the PEM text itself
#
# Both empty by default: such a program asks nobody anything about updates. Only the public
# key ever comes here; the private key that signs the descriptions stays with the operator.

set(TARVESSA_UPDATE_URL "" CACHE STRING "https address of the channel's signed update description")
set(TARVESSA_UPDATE_KEY "" CACHE STRING "The operator's update public key (EC P-256, PEM): a file path or the text")

function(tarvessa_write_update_settings header)
  set(url "${TARVESSA_UPDATE_URL}")
  set(key "${TARVESSA_UPDATE_KEY}")
  if(NOT url STREQUAL "" AND NOT url MATCHES "^https://[^/?#:@ ]")
    message(FATAL_ERROR "TARVESSA_UPDATE_URL \"${url}\" is not an https address.")
  endif()
  if(NOT key STREQUAL "" AND NOT key MATCHES "-----BEGIN PUBLIC KEY-----")
    if(NOT EXISTS "${key}")
      message(FATAL_ERROR "TARVESSA_UPDATE_KEY is neither a PEM public key nor a file that holds one.")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${key}")
    file(READ "${key}" key)
  endif()
  if(NOT key STREQUAL "" AND NOT key MATCHES "^[ \t\r\n]*-----BEGIN PUBLIC KEY-----[A-Za-z0-9+/=\r\n]*-----END PUBLIC KEY-----[ \t\r\n]*$")
    message(FATAL_ERROR "TARVESSA_UPDATE_KEY holds no PEM public key (a private key never belongs here).")
  endif()
  if((url STREQUAL "" AND NOT key STREQUAL "") OR (key STREQUAL "" AND NOT url STREQUAL ""))
    message(WARNING "Only one of TARVESSA_UPDATE_URL and TARVESSA_UPDATE_KEY is set: the program makes no update check.")
  endif()
  string(STRIP "${key}" key)
  file(CONFIGURE OUTPUT "${header}" CONTENT
       "// The channel's update settings, written by cmake/TarvessaUpdates.cmake from the
// TARVESSA_UPDATE_URL and TARVESSA_UPDATE_KEY cache entries: set those, not this file.
#pragma once

inline constexpr const char *kUpdateDescriptionUrl = \"@url@\";
inline constexpr const char *kUpdatePublicKey = R\"TARVESSAKEY(@key@)TARVESSAKEY\";
" @ONLY)
endfunction()
