# Compiles the calibration processes of resources/Calibration with our ADbasic
# compiler, for every system and every process number the settings allow, into
# the application directory under the names the channel monitor loads
# ("calibrationPro2.tB3": the source's name, ".t", the processor character, the
# process number written in decimal, as the monitor builds it).
# Called as: cmake -DCOMPILER=… -DSOURCE_DIR=… -DWORK_DIR=… -DAPP_DIR=… -P calibration_processes.cmake
set(systems
    "calibration|/SP /P9|9"
    "calibrationGold|/SG /P9|9"
    "calibrationGold2|/SGII /P11|B"
    "calibrationPro2|/SPII /P11|B"
    "calibrationPro2OldCards|/SPII /P11|B")
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/*)
file(COPY ${sources} DESTINATION ${WORK_DIR})
foreach(entry IN LISTS systems)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 switches)
    list(GET fields 2 processor)
    separate_arguments(switches)
    foreach(process RANGE 1 10)
        execute_process(COMMAND ${COMPILER} /M ${WORK_DIR}/${name}.bas ${switches} /PN${process}
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(process EQUAL 10)
            set(written ${WORK_DIR}/${name}.T${processor}A)
        else()
            set(written ${WORK_DIR}/${name}.T${processor}${process})
        endif()
        if(NOT result EQUAL 0 OR NOT EXISTS ${written})
            file(READ ${WORK_DIR}/${name}.ERR errors)
            message(FATAL_ERROR "${name}.bas (process ${process}) does not compile:\n${output}\n${errors}")
        endif()
        file(COPY_FILE ${written} ${APP_DIR}/${name}.t${processor}${process})
    endforeach()
endforeach()
