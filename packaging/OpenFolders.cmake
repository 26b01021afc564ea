# SPDX-License-Identifier: MIT
# The last install step: every folder between the install prefix and an
# installed file may be read and entered by all (0755 as Debian has them).
# CMake makes the folders it installs into with mkdir, which the installer's
# umask narrows; under umask 077 no one else could reach the readme or the
# catalogue. Only read and enter are added: nothing is taken away.
set(folders)
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(folder "${installed}" DIRECTORY)
  while(1)
    string(FIND "${folder}/" "${CMAKE_INSTALL_PREFIX}/" at)
    list(FIND folders "$ENV{DESTDIR}${folder}" known)
    if(NOT at EQUAL 0 OR NOT known EQUAL -1)
      break()
    endif()
    list(APPEND folders "$ENV{DESTDIR}${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
if(folders)
  execute_process(COMMAND chmod go+rx ${folders} COMMAND_ERROR_IS_FATAL ANY)
endif()
