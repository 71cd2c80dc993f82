# What install() puts in place, and the packages made of it.
#   Linux:   the program, its manual page, the licence and the changelog;
#            `--target package` writes a .deb and a .tar.gz.
#   Windows: pelloran.exe, the README and the licence in one folder;
#            `--target package` writes pelloran-<version>-win64.zip.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME pelloran)
set(CPACK_PACKAGE_VENDOR "The Pelloran authors")
set(CPACK_PACKAGE_CONTACT "The Pelloran authors <pelloran@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "complete arithmetic formulas for a given answer")
set(CPACK_PACKAGE_DESCRIPTION "Pelloran reads several integers and an answer, joins the integers
with + - * / and every grouping, and prints each distinct formula whose
value is the answer.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS pelloran RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

# Debian keeps a package's manual page and changelog compressed, with no
# time stamp in the gzip header, so that a rebuild gives the same bytes.
set(pelloran_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/pelloran)
set(pelloran_compressed ${CMAKE_BINARY_DIR}/compressed)
foreach(file doc/pelloran.1 packaging/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${pelloran_compressed}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${pelloran_compressed}
                     COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${file} > ${pelloran_compressed}/${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/${file} VERBATIM)
  list(APPEND pelloran_compressed_files ${pelloran_compressed}/${name}.gz)
endforeach()
add_custom_target(pelloran_compressed_docs ALL DEPENDS ${pelloran_compressed_files})

install(TARGETS pelloran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pelloran_compressed}/pelloran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${pelloran_compressed}/changelog.gz
        DESTINATION ${pelloran_doc_dir})

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtimes the program links: read off the binary by
# dpkg-shlibdeps (package dpkg-dev) where it is installed, else the versions
# a build on Debian 12 needs (glibc 2.36, GCC 12).
find_program(PELLORAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PELLORAN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)
