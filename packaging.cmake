# Installation under the usual GNU folders, lower-case command names beside the programs, and the
# Debian package; for Windows, one folder with the programs and their documents, and its zip.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/cmake/windows_package.cmake)
  return()
endif()

set(CMAKE_INSTALL_DOCDIR share/doc/tarn CACHE PATH "Documentation, the reference and the example")
include(GNUInstallDirs)

set(TARN_PROGRAMS TarnCtl)
if(TARGET TarnChart)
  list(APPEND TARN_PROGRAMS TarnChart)
endif()
if(TARGET TarnSetup)
  list(APPEND TARN_PROGRAMS TarnSetup)
endif()

install(TARGETS ${TARN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# On Unix people type command names in lower case: tarnctl is a symbolic link to TarnCtl, and
# tarnctl.1 to TarnCtl.1, made in the build folder and installed as links.
set(TARN_LINK_DIR ${CMAKE_CURRENT_BINARY_DIR}/links)
file(MAKE_DIRECTORY ${TARN_LINK_DIR}/bin ${TARN_LINK_DIR}/man1)
foreach(program IN LISTS TARN_PROGRAMS)
  string(TOLOWER ${program} lower)
  file(CREATE_LINK ${program} ${TARN_LINK_DIR}/bin/${lower} SYMBOLIC)
  file(CREATE_LINK ${program}.1 ${TARN_LINK_DIR}/man1/${lower}.1 SYMBOLIC)
  install(FILES ${TARN_LINK_DIR}/bin/${lower} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/${program}.1 ${TARN_LINK_DIR}/man1/${lower}.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
endforeach()

# Debian installs manual pages compressed, with gzip -9n (no name or time stamp, so that the
# package is reproducible), and the lower-case links point at the compressed pages. Only the
# package installs these, in place of the plain pages above.
find_program(TARN_GZIP gzip REQUIRED)
set(TARN_DEBIAN_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian/man1)
file(MAKE_DIRECTORY ${TARN_DEBIAN_MAN_DIR})
set(TARN_COMPRESSED_PAGES)
foreach(program IN LISTS TARN_PROGRAMS)
  string(TOLOWER ${program} lower)
  set(page ${TARN_DEBIAN_MAN_DIR}/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${TARN_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/doc/${program}.1 > ${page}
    DEPENDS doc/${program}.1
    COMMENT "Compressing the manual page of ${program} for the Debian package")
  list(APPEND TARN_COMPRESSED_PAGES ${page})
  file(CREATE_LINK ${program}.1.gz ${TARN_DEBIAN_MAN_DIR}/${lower}.1.gz SYMBOLIC)
  install(FILES ${page} ${TARN_DEBIAN_MAN_DIR}/${lower}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()
set(TARN_DEBIAN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${TARN_DEBIAN_CHANGELOG}
  COMMAND ${TARN_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog > ${TARN_DEBIAN_CHANGELOG}
  DEPENDS doc/changelog
  COMMENT "Compressing the changelog for the Debian package")
add_custom_target(debian_files ALL DEPENDS ${TARN_COMPRESSED_PAGES} ${TARN_DEBIAN_CHANGELOG})
install(FILES ${TARN_DEBIAN_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

# Editor and shell support: vim's filetype detection, syntax and compiler files where vim looks for
# a system's additions, and the bash completion under each name of the programs, as
# bash-completion looks it up by the command typed.
foreach(kind IN ITEMS ftdetect syntax compiler)
  install(FILES contrib/vim/${kind}/tarnctl.vim
          DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/${kind})
endforeach()
# The language server's setup for Neovim, in the site folder that Neovim reads for every user
# (with vim's filetype detection, which Neovim reads too), and for Emacs, in its site-lisp.
install(FILES contrib/nvim/plugin/tarnctl.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site/plugin)
install(FILES contrib/vim/ftdetect/tarnctl.vim
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site/ftdetect)
install(FILES contrib/emacs/tarnctl.el DESTINATION ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp)
foreach(program IN LISTS TARN_PROGRAMS)
  string(TOLOWER ${program} lower)
  foreach(name IN ITEMS ${program} ${lower})
    install(FILES contrib/bash-completion/tarn
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${name})
  endforeach()
endforeach()

install(FILES README.md LICENSE doc/control-language.md doc/tarn-settings.schema.json
        doc/tarn-diff.schema.json doc/tarn-plan.schema.json doc/tarn-screens.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitattributes EXCLUDE)

# The Debian package's copyright file, in Debian's machine-readable format, made from LICENSE (the
# MIT licence, which Debian calls Expat). Only the package installs it.
file(READ LICENSE TARN_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" TARN_COPYRIGHT "${TARN_LICENSE}")
set(TARN_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n+" "" TARN_LICENSE_TERMS "${TARN_LICENSE}")
string(STRIP "${TARN_LICENSE_TERMS}" TARN_LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" TARN_LICENSE_TERMS "${TARN_LICENSE_TERMS}")
string(REPLACE "\n" "\n " TARN_LICENSE_TERMS "${TARN_LICENSE_TERMS}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tarn

Files: *
Copyright: @TARN_COPYRIGHT@
License: Expat
 @TARN_LICENSE_TERMS@
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VENDOR "The Tarn project")
# Debian's form of a maintainer, a name and an address; whoever builds the package for others sets
# their own.
set(TARN_MAINTAINER "The Tarn project <tarn@example.org>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${TARN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description in lines that Debian's tools show as they stand (at most 80 columns).
set(CPACK_PACKAGE_DESCRIPTION "TarnCtl compiles the sysop's control file into the parameter file that
the Tarn bulletin-board host reads; TarnChart prints a chart of every
setting of a parameter file; TarnSetup edits the settings of a control
file through full-screen menus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Everything that a plain install puts in place but the plain manual pages, and the package's own
# files, the compressed pages among them.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
# Without dpkg-shlibdeps (in dpkg-dev) the dependencies are what the programs link: the C library,
# the curses library of TarnSetup, and the C++ run time only when it is not linked into them.
find_program(TARN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TARN_PROGRAM_LINK_OPTIONS MATCHES "-static-libstdc\\+\\+")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6, libstdc++6")
endif()
# TarnChart --show --png loads libansilove when it is asked for, and says so where it is missing:
# the package recommends the library rather than depending on it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libansilove1")
include(CPack)
