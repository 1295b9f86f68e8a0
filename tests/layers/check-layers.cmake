# Compiles a one-line probe per row as the row's target compiles its own sources, and checks
# that the include is refused (the header is not found) or compiles, as the row says.
#
#   cmake -DCOMPILER=c++ -DSTANDARD=-std=gnu++20 -DFLAGS=layer-flags.cmake -DWORK=dir
#         -P check-layers.cmake
cmake_minimum_required(VERSION 3.20)
include("${FLAGS}")

# what the row shows | target whose sources include it | included header | seen
set(rows
  "the platform core sees its own headers|tarvessa_platform|platform/Forms.h|yes"
  "the platform core does not see a control|tarvessa_platform|controls/XMultiImageBtn.h|no"
  "the platform core does not see the pictures|tarvessa_platform|assets/Assets.h|no"
  "the platform core does not see the GTK backend|tarvessa_platform|platform/gtk/GtkBackend.h|no"
  "the platform core does not see the Linux services|tarvessa_platform|platform/linux/LinuxShell.h|no"
  "the platform core does not see the web logic|tarvessa_platform|platform/web/WebEngine.h|no"
  "the web logic sees the platform core|tarvessa_platform_web|platform/Forms.h|yes"
  "the web logic sees its own headers|tarvessa_platform_web|platform/web/Site.h|yes"
  "the web logic does not see a control|tarvessa_platform_web|controls/WebBrowser.h|no"
  "the web logic does not see the GTK backend|tarvessa_platform_web|platform/gtk/GtkBackend.h|no"
  "the web logic does not see WebKit itself|tarvessa_platform_web|webkit2/webkit2.h|no"
  "the GTK backend sees the web logic|tarvessa_platform_gtk|platform/web/EngineAdapter.h|yes"
  "a control sees the web logic|tarvessa_controls|platform/web/WebEngine.h|yes"
  "the Linux services see the platform core|tarvessa_platform_linux|platform/Forms.h|yes"
  "the Linux services do not see the GTK backend|tarvessa_platform_linux|platform/gtk/GtkBackend.h|no"
  "the GTK backend sees the Linux services|tarvessa_platform_gtk|platform/linux/LinuxShell.h|yes"
  "the GTK backend sees the toolkit|tarvessa_platform_gtk|platform/gtk/Compat.h|yes"
  "the GTK backend does not see a control|tarvessa_platform_gtk|controls/WebBrowser.h|no"
  "a control sees the platform core|tarvessa_controls|platform/Forms.h|yes"
  "a control sees the pictures|tarvessa_controls|assets/Assets.h|yes"
  "a control does not see the launcher form|tarvessa_controls|launcher/EnterForm.h|no"
  "a control does not see the game form|tarvessa_controls|game/GameForm.h|no"
  "a control does not see the cleaner form|tarvessa_controls|cleaner/CleanCache.h|no"
  "a control does not see the GTK backend|tarvessa_controls|platform/gtk/GtkBackend.h|no"
  "a control does not see GTK itself|tarvessa_controls|gtk/gtk.h|no"
  "a control does not see WebKit itself|tarvessa_controls|webkit2/webkit2.h|no"
  "the cleaner sees the controls|tarvessa_cleaner|controls/WebBrowser.h|yes"
  "the cleaner does not see the game form that opens it|tarvessa_cleaner|game/GameForm.h|no"
  "the cleaner does not see the launcher form|tarvessa_cleaner|launcher/EnterForm.h|no"
  "the game form sees the cleaner it opens|tarvessa_game|cleaner/CleanCache.h|yes"
  "the game form does not see the launcher form|tarvessa_game|launcher/EnterForm.h|no"
  "the game form does not see the program's entry|tarvessa_game|app/Launcher.h|no"
  "the launcher form sees the game form it hands over to|tarvessa_launcher|game/GameForm.h|yes"
  "the launcher form sees the version header|tarvessa_launcher|Version.h|yes"
  "the launcher form does not see the program's entry|tarvessa_launcher|app/Launcher.h|no"
  "the launcher form does not see the GTK backend|tarvessa_launcher|platform/gtk/GtkBackend.h|no"
  "the launcher form does not see the test server|tarvessa_launcher|tests/loopback/LoopbackServer.h|no"
  "the program's entry sees the forms|tarvessa_startup|launcher/EnterForm.h|yes"
  "the program's entry sees the GTK backend it starts|tarvessa_startup|platform/gtk/GtkBackend.h|yes"
  "the program's entry does not see the test fixtures|tarvessa_startup|tests/fixtures/FakeUrlCache.h|no"
  "the loopback server does not see the demo site|tarvessa_loopback|demo/DemoSite.h|no"
  "the loopback server does not see the platform|tarvessa_loopback|platform/Forms.h|no"
  "the demo site sees the loopback server|tarvessa_demo_site_lib|tests/loopback/LoopbackServer.h|yes"
  "the demo site does not see the launcher form|tarvessa_demo_site_lib|launcher/EnterForm.h|no"
)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")
set(index 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 target)
  list(GET fields 2 header)
  list(GET fields 3 seen)
  math(EXPR index "${index} + 1")

  set(args ${STANDARD} -fsyntax-only)
  foreach(dir IN LISTS ${target}_INCLUDES)
    list(APPEND args "-I${dir}")
  endforeach()
  foreach(definition IN LISTS ${target}_DEFINITIONS)
    list(APPEND args "-D${definition}")
  endforeach()
  list(APPEND args ${${target}_OPTIONS})
  if(header MATCHES "^(gtk|webkit2)/")
    set(line "#include <${header}>")
  else()
    set(line "#include \"${header}\"")
  endif()
  set(probe "${WORK}/probe${index}.cpp")
  file(WRITE "${probe}" "${line}\n")
  execute_process(COMMAND "${COMPILER}" ${args} "${probe}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)

  # A refusal counts only if the header itself was not found, not if it failed some other way.
  string(REGEX REPLACE "([][+.*()^$?])" "\\\\\\1" pattern "${header}")
  if(output MATCHES "${pattern}[:'] *(No such file or directory|file not found)")
    set(outcome no)
  elseif(result EQUAL 0)
    set(outcome yes)
  else()
    set(outcome error)
  endif()
  if(outcome STREQUAL seen)
    message(STATUS "ok: ${name} (${target}: ${line})")
  else()
    list(APPEND failures "${name}")
    message(SEND_ERROR "${name}: ${target} including ${header} should be "
                       "${seen} but was ${outcome}\n${output}")
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} layer rows failed")
endif()
