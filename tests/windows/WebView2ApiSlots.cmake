# Turns platform/win32/webview2/WebView2Api.table into the checks WebView2ApiTest.cpp runs: one
# WEBVIEW2_INTERFACE(interface, "IID", slots) line per interface, with the slot count its table
# ends at, and one WEBVIEW2_SLOT(interface, method, slot) line per method, counting from where
# its base interface ends (IUnknown ends at 3).
#   cmake -DTABLE=<WebView2Api.table> -DOUTPUT=<WebView2ApiSlots.inc> -P WebView2ApiSlots.cmake

file(STRINGS ${TABLE} lines)
set(end_IUnknown 3)
set(checks "")
set(current "")

macro(finish_interface)
  if(NOT current STREQUAL "")
    set(end_${current} ${slot})
    string(APPEND checks "WEBVIEW2_INTERFACE(${current}, \"${current_iid}\", ${slot})\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line MATCHES "^[ ]*$")
    continue()
  elseif(line MATCHES "^([A-Za-z0-9_]+) : ([A-Za-z0-9_]+) [{]([0-9A-Fa-f-]+)[}]$")
    finish_interface()
    set(current ${CMAKE_MATCH_1})
    set(base ${CMAKE_MATCH_2})
    set(current_iid ${CMAKE_MATCH_3})
    if(DEFINED end_${current})
      message(FATAL_ERROR "${TABLE}: ${current} is listed twice")
    endif()
    if(NOT DEFINED end_${base})
      message(FATAL_ERROR "${TABLE}: ${current} extends ${base}, which is not listed before it")
    endif()
    set(slot ${end_${base}})
  elseif(line MATCHES "^[ ]+([A-Za-z0-9_]+)$")
    if(current STREQUAL "")
      message(FATAL_ERROR "${TABLE}: method ${CMAKE_MATCH_1} before any interface")
    endif()
    string(APPEND checks "WEBVIEW2_SLOT(${current}, ${CMAKE_MATCH_1}, ${slot})\n")
    math(EXPR slot "${slot} + 1")
  else()
    message(FATAL_ERROR "${TABLE}: cannot read the line \"${line}\"")
  endif()
endforeach()
finish_interface()

file(WRITE ${OUTPUT}.new "${checks}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
