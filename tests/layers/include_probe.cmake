# SPDX-License-Identifier: MIT
# cmake -DBUILD_DIR=... -P include_probe.cmake: a layer's header builds from a layer above it and fails to build
# from the layer below, for want of the header, not for any other fault.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_above RESULT_VARIABLE above
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT above EQUAL 0)
  message(FATAL_ERROR "formats/Formats.h does not build even where it may be included:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_below RESULT_VARIABLE below
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(below EQUAL 0)
  message(FATAL_ERROR "diagram/ included formats/Formats.h and built")
endif()
if(NOT out MATCHES "formats/Formats\\.h.*(No such file|not found)")
  message(FATAL_ERROR "diagram/'s include of formats/Formats.h failed for another reason:\n${out}")
endif()
