# cmake -DOBJDUMP=... -DDLL=plugin.xfm -P check_own_maths.cmake
# Fails if the DLL holds an x87 transcendental instruction or imports a maths
# function: every sine, power and logarithm must come from dsp/, whose bits
# are the same on every target, not from the C library (whose x87 sine is
# far from correctly rounded near multiples of pi).
execute_process(COMMAND ${OBJDUMP} -d ${DLL} OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT code MATCHES "\tret")
  message(FATAL_ERROR "objdump -d failed on ${DLL}")
endif()
# An instruction line is "address:\tbytes\tmnemonic operands".
string(REGEX MATCHALL "\t(fsin|fcos|fsincos|fptan|fpatan|fyl2x|fyl2xp1|f2xm1)[ \n]"
       x87 "${code}")
if(x87)
  list(LENGTH x87 count)
  string(REGEX REPLACE "[ \t\n]" "" x87 "${x87}")
  list(REMOVE_DUPLICATES x87)
  message(FATAL_ERROR "${DLL} holds ${count} x87 transcendental instructions (${x87})")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed on ${DLL}")
endif()
# Imports are listed as "\tHINT\tNAME" under each "DLL Name:".
string(REGEX MATCHALL "\t[0-9a-f]+\t *[0-9]+ +_?(a?sinh?|a?cosh?|a?tanh?|atan2|pow|exp2?|expm1|log|log10|log2|log1p|cbrt|hypot)f?l?\n"
       imported "${dump}")
if(imported)
  message(FATAL_ERROR "${DLL} imports maths functions:${imported}")
endif()
message(STATUS "${DLL}: no x87 transcendental instruction, no maths import")
