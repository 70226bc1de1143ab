# Runs PROGRAM in SCRATCH on the DATOS.DAT of EXAMPLE and shows RESULTS.DAT,
# converted from ISO-8859-1 to UTF-8 for the terminal.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${EXAMPLE}/DATOS.DAT DESTINATION ${SCRATCH})
execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE status)
message("tensorstate ran in ${SCRATCH} on ${EXAMPLE}/DATOS.DAT; exit status ${status}")
if(EXISTS ${SCRATCH}/RESULTS.DAT)
  message("RESULTS.DAT:")
  execute_process(COMMAND iconv -f ISO-8859-1 -t UTF-8 ${SCRATCH}/RESULTS.DAT)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run ended with exit status ${status}")
endif()
