# Fails when a layer includes a layer above it, or Qt where Qt is not allowed.
#   DisplayCore: no Qt, Platform, DisplayMac, DisplayCLI or LumentaApp.
#   Platform, DisplayMac, DisplayCLI: no Qt.
#   LumentaApp/State: nothing of the app's other folders (its Qt is held to QtCore by the build).
set(rules
  "DisplayCore|<Q[A-Za-z]+(/|>)|Qt[A-Za-z]*/|\"Platform/|\"DisplayMac/|\"DisplayCLI/|\"LumentaApp/"
  "Platform|<Q[A-Za-z]+(/|>)|Qt[A-Za-z]*/|\"DisplayMac/|\"DisplayCLI/|\"LumentaApp/"
  "DisplayMac|<Q[A-Za-z]+(/|>)|Qt[A-Za-z]*/|\"DisplayCLI/|\"LumentaApp/"
  "DisplayCLI|<Q[A-Za-z]+(/|>)|Qt[A-Za-z]*/|\"LumentaApp/"
  "LumentaApp/State|<Qt(Gui|Widgets|DBus)/|\"LumentaApp/[^S]|\"LumentaApp/S[^t]")
set(failures "")
foreach(rule IN LISTS rules)
  string(FIND "${rule}" "|" bar)
  string(SUBSTRING "${rule}" 0 ${bar} folder)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${rule}" ${start} -1 forbidden)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*(${forbidden})")
        string(APPEND failures "${f}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Layer rule broken:\n${failures}")
endif()
message(STATUS "Layer rules hold.")
