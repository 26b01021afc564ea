# SPDX-License-Identifier: MIT
# Run by CPack on the package's files, once installed into its staging folder
# and before they are packed. The programs and the window's module are stripped as Debian's dh_strip
# strips them: no symbols, and neither the compiler's .comment nor .note. The
# lintian overrides are the package's alone, so no install rule carries them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB programs ${root}/bin/* ${root}/lib/snipwright/modules/*)
foreach(program IN LISTS programs)
  execute_process(
    COMMAND ${CPACK_SNIP_STRIP} --remove-section=.comment --remove-section=.note ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(overrides ${root}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_SNIP_LINTIAN_OVERRIDES} ${overrides}/snipwright)
file(CHMOD ${root}/share/lintian ${overrides} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${overrides}/snipwright FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
