# Checks the CHANNEL_ID a build is configured for against the channel table, so a mistyped
# channel stops the configuration with the list of valid ones instead of failing later in the
# compiler (or, worse, shipping a launcher that opens no login page).
#
# The channel numbers are kept as data in launcher/channels.txt. The same list is written into
# build/generated/IssuedChannels.h, against which the compiler checks the rows of
# launcher/ChannelTable.h, so the check here and the table cannot disagree.

set(TARVESSA_CHANNEL_LIST "${CMAKE_CURRENT_LIST_DIR}/../launcher/channels.txt")

# The issued channel numbers, ascending, from launcher/channels.txt.
function(tarvessa_channel_numbers out)
  get_filename_component(list_file "${TARVESSA_CHANNEL_LIST}" ABSOLUTE)
  file(STRINGS "${list_file}" lines)
  set(numbers "")
  set(previous 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX MATCHALL "[^ \t]+" words "${line}")
    foreach(word IN LISTS words)
      if(word MATCHES "^([1-9][0-9]*)(-([1-9][0-9]*))?$")
        set(first ${CMAKE_MATCH_1})
        set(last ${CMAKE_MATCH_1})
        if(CMAKE_MATCH_3)
          set(last ${CMAKE_MATCH_3})
        endif()
      else()
        set(first 0)
        set(last -1)
      endif()
      if(first GREATER last OR NOT first GREATER previous)
        message(FATAL_ERROR "${list_file}: \"${word}\" is not a channel number or range above "
                            "${previous}; channels are listed once each, in ascending order.")
      endif()
      foreach(n RANGE ${first} ${last})
        list(APPEND numbers ${n})
      endforeach()
      set(previous ${last})
    endforeach()
  endforeach()
  if(NOT numbers)
    message(FATAL_ERROR "No channels listed in ${list_file}")
  endif()
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()

# Writes the issued channel numbers as a C++ array for the table's compile-time checks. The file
# changes (and the launcher recompiles) only when the list does.
function(tarvessa_write_channel_numbers header)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${TARVESSA_CHANNEL_LIST}")
  tarvessa_channel_numbers(numbers)
  list(LENGTH numbers count)
  list(JOIN numbers ", " values)
  file(CONFIGURE OUTPUT "${header}" CONTENT
       "// The channels issued to operators, written by cmake/TarvessaChannel.cmake from
// launcher/channels.txt: edit that list, not this file.
#pragma once

#include <array>

inline constexpr std::array<int, ${count}> IssuedChannels = {${values}};
" @ONLY)
endfunction()

# "1-73, 75-83, 974" from a sorted list of numbers.
function(tarvessa_number_ranges out)
  set(text "")
  set(first "")
  set(last "")
  foreach(n IN LISTS ARGN)
    if(first STREQUAL "")
      set(first ${n})
    else()
      math(EXPR next "${last} + 1")
      if(NOT n EQUAL next)
        if(first EQUAL last)
          list(APPEND text "${first}")
        else()
          list(APPEND text "${first}-${last}")
        endif()
        set(first ${n})
      endif()
    endif()
    set(last ${n})
  endforeach()
  if(NOT first STREQUAL "")
    if(first EQUAL last)
      list(APPEND text "${first}")
    else()
      list(APPEND text "${first}-${last}")
    endif()
  endif()
  list(JOIN text ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tarvessa_check_channel channel)
  tarvessa_channel_numbers(numbers)
  tarvessa_number_ranges(ranges ${numbers})
  set(valid "0 (manual mode: the player types the login address), ${ranges}")
  if(NOT "${channel}" MATCHES "^(0|[1-9][0-9]*)$")
    message(FATAL_ERROR "CHANNEL_ID \"${channel}\" is not a channel number. Valid channels: "
                        "${valid}.")
  endif()
  if(NOT channel EQUAL 0 AND NOT channel IN_LIST numbers)
    message(FATAL_ERROR "CHANNEL_ID ${channel} is not a channel of this launcher. Valid "
                        "channels: ${valid}.")
  endif()
endfunction()
