# Writes the desktop entry with the program's installed path in Exec, so that
# the menu starts Tessaly from any prefix, whether or not its bin folder is on
# the PATH. Run at install time, when the final prefix is known:
#   cmake -DTESSALY_DESKTOP_TEMPLATE=in -DTESSALY_DESKTOP_OUTPUT=out
#         -DTESSALY_PROGRAM=/prefix/bin/tessaly -DTESSALY_BUNDLE_IDENTIFIER=id
#         -P TessalyDesktopEntry.cmake
# (or include()d with the same variables set).
foreach(var TESSALY_DESKTOP_TEMPLATE TESSALY_DESKTOP_OUTPUT TESSALY_PROGRAM TESSALY_BUNDLE_IDENTIFIER)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "TessalyDesktopEntry: ${var} is not set")
  endif()
endforeach()
if(TESSALY_PROGRAM MATCHES "[\n\r]")
  message(FATAL_ERROR "A desktop entry cannot start a program whose path holds a line break")
endif()

# Exec is a command line with the desktop entry's own quoting: a percent sign
# is doubled; an argument holding a reserved character is quoted, with " ` $
# and \ escaped inside the quotes; and the key's value then escapes every
# backslash once more.
set(exec "${TESSALY_PROGRAM}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(TESSALY_DESKTOP_EXEC "${exec}")
configure_file("${TESSALY_DESKTOP_TEMPLATE}" "${TESSALY_DESKTOP_OUTPUT}" @ONLY)
