# cpack's pre-build script for the Windows zip (cmake/windows.cmake): signs
# dazozeda.exe and dazozeda-cli.exe in the staging folder, once they are
# stripped and before they are packed, with scripts/sign-windows, when its
# certificate is named (DZ_SIGN_CERT and DZ_SIGN_KEY, or DZ_SIGN_PKCS12, in
# the environment); without one the zip holds unsigned programs.
if(NOT DEFINED ENV{DZ_SIGN_CERT} AND NOT DEFINED ENV{DZ_SIGN_PKCS12})
  message(STATUS "Windows programs not signed (no DZ_SIGN_CERT or DZ_SIGN_PKCS12)")
  return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/dazozeda.exe" "${CPACK_TEMPORARY_DIRECTORY}/*/dazozeda-cli.exe"
                           "${CPACK_TEMPORARY_DIRECTORY}/dazozeda.exe" "${CPACK_TEMPORARY_DIRECTORY}/dazozeda-cli.exe")
list(REMOVE_DUPLICATES programs)
if(NOT programs)
  message(FATAL_ERROR "No program to sign in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
execute_process(COMMAND ${CPACK_DZ_SIGN_WINDOWS} ${programs} COMMAND_ERROR_IS_FATAL ANY)
