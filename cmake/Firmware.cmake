# The built-in firmware image is generated at build time, so the rest of the code includes one
# header and never sees where the bytes came from.
set (RUVUDADUD_FIRMWARE_SYX "" CACHE FILEPATH
     "The pedal's firmware as a .syx file. Empty: a placeholder with the same framing (never send it to a pedal).")

if (RUVUDADUD_FIRMWARE_SYX AND NOT EXISTS "${RUVUDADUD_FIRMWARE_SYX}")
    message (FATAL_ERROR "RUVUDADUD_FIRMWARE_SYX names ${RUVUDADUD_FIRMWARE_SYX}, which does not exist")
endif()

if (NOT RUVUDADUD_FIRMWARE_SYX)
    message (STATUS "Firmware: PLACEHOLDER image (manufacturer ID 00 00 00). Do not use this build on a real pedal.")
else()
    message (STATUS "Firmware: ${RUVUDADUD_FIRMWARE_SYX}")
endif()

# A cross-build brings a generator built for the build machine (RUVUDADUD_FIRMWARE_GEN).
if (NOT RUVUDADUD_FIRMWARE_GEN)
    add_executable (firmware-gen tools/firmware-gen/FirmwareGen.cpp firmware/ImageFraming.cpp)
    set (RUVUDADUD_FIRMWARE_GEN firmware-gen)
endif()

set (RUVUDADUD_FIRMWARE_CPP "${CMAKE_CURRENT_BINARY_DIR}/generated/BuiltInFirmwareCode.cpp")

add_custom_command (
    OUTPUT "${RUVUDADUD_FIRMWARE_CPP}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND ${RUVUDADUD_FIRMWARE_GEN} "${RUVUDADUD_FIRMWARE_CPP}" "${RUVUDADUD_FIRMWARE_SYX}"
    DEPENDS ${RUVUDADUD_FIRMWARE_GEN} ${RUVUDADUD_FIRMWARE_SYX}
    COMMENT "Generating the built-in firmware image"
    VERBATIM)

add_custom_target (firmware_code DEPENDS "${RUVUDADUD_FIRMWARE_CPP}")
