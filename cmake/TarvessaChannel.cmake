# Checks the CHANNEL_ID a build is configured for against the channel table, so a mistyped
# channel stops the configuration with the list of valid ones instead of failing later in the
# compiler (or, worse, shipping a launcher that opens no login page).
#
# The channel numbers are read from launcher/ChannelTable.h, the one place they are kept; the
# compiler checks that table's invariants, this only reads the first field of every row.

function(tarvessa_channel_numbers out)
  file(STRINGS "${PROJECT_SOURCE_DIR}/launcher/ChannelTable.h" rows
       REGEX "^        [0-9]+,$")
  set(numbers "")
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    string(REPLACE "," "" row "${row}")
    list(APPEND numbers "${row}")
  endforeach()
  if(NOT numbers)
    message(FATAL_ERROR "No channel rows found in launcher/ChannelTable.h")
  endif()
  set(${out} "${numbers}" PARENT_SCOPE)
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
