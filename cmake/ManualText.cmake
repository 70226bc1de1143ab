# A manual page as text for Windows users, run as a script:
#   cmake -DGROFF=groff -DPAGE=man/x.1 -DTEXT=x.txt -P ManualText.cmake
# The page's Windows text (-rwindows=1), UTF-8 with a byte-order mark and CR
# LF line ends, so that Notepad reads it right; any warning of groff (a
# character it does not know) fails the build instead of leaving a gap.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww -rwindows=1 -P-cbou ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${TEXT} "${byte_order_mark}${text}")
