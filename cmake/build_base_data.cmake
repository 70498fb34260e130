# Runs "lokator LISTE.TXT create" on a copy of the bundled data, so that an
# installed lokator has a table, a border file and the sorted place names to
# fall back on.
# -DLOKATOR=... -DDATA_DIR=... -DOUT_DIR=... [-DEMULATOR=PROGRAM|ARGUMENT...]
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
foreach(name LOKATOR.DAT LOKATOR.BUL LOKATOR.BRD LISTE.TXT)
  file(COPY "${DATA_DIR}/${name}" DESTINATION "${OUT_DIR}")
endforeach()
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${LOKATOR}" LISTE.TXT create
  WORKING_DIRECTORY "${OUT_DIR}"
  OUTPUT_FILE "${OUT_DIR}/create.log" ERROR_FILE "${OUT_DIR}/create.log"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ "${OUT_DIR}/create.log" log)
  message(FATAL_ERROR "create on the bundled data failed (${status}):\n${log}")
endif()
