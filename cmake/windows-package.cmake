# What the Windows zip carries besides lokator.exe, msort.exe and the base
# data: the tools (when built), the typeface of the pictures, the man pages
# as HTML, the README, the credits and licences, and examples to start with.
# Everything lies in the one folder, found from the programs' own place:
# unpacked anywhere, nothing needs installing.

if(TARGET lokator-liste)
  install(TARGETS lokator-liste lokator-seite lokator-daten lokator-karte RUNTIME DESTINATION .)
  # lokator-seite draws its pictures in DejaVu Sans (Debian's
  # fonts-dejavu-core, under its own free licence): fonts\ beside the
  # program, where it loads them from (platform/bundled_fonts.h), in the
  # build folder for the tests too.
  set(dejavu /usr/share/fonts/truetype/dejavu)
  file(COPY ${dejavu}/DejaVuSans.ttf ${dejavu}/DejaVuSans-Bold.ttf DESTINATION ${CMAKE_BINARY_DIR}/fonts)
  file(COPY_FILE /usr/share/doc/fonts-dejavu-core/copyright ${CMAKE_BINARY_DIR}/fonts/LICENSE-DejaVu.txt)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/fonts/ DESTINATION fonts)
  # The libraries inside the tools, with Debian's copyright file of each and
  # the licence texts those name (which Debian keeps apart, in
  # common-licenses): LGPL-2.1 for libcsv and cairo among them.
  install(DIRECTORY ${LOKATOR_WINDOWS_DEPS}/share/licences/ DESTINATION licences)
  file(GLOB copyrights ${LOKATOR_WINDOWS_DEPS}/share/licences/*.txt)
  set(named)
  foreach(copyright ${copyrights})
    file(STRINGS ${copyright} lines REGEX "/usr/share/common-licenses/")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.-]*[A-Za-z0-9]" found "${lines}")
    list(APPEND named ${found})
  endforeach()
  list(REMOVE_DUPLICATES named)
  install(FILES ${named} DESTINATION licences/common-licenses)
  # The libraries are linked in statically; LGPL-2.1 asks that their users
  # can build the programs anew with a changed library: everything for that
  # is public, and this names where.
  file(STRINGS ${LOKATOR_WINDOWS_DEPS}/versions.txt built REGEX "^[^r]")
  list(JOIN built "\n    " built)
  file(WRITE ${CMAKE_BINARY_DIR}/SOURCES.txt
    "The programs of this folder are built from LOKATOR's sources (MIT licence)\n"
    "with these libraries, linked in statically, built by\n"
    "scripts/build-windows-deps.sh from the Debian source packages of these\n"
    "versions, Debian's patches included:\n\n    ${built}\n\n"
    "Each is at https://snapshot.debian.org/package/NAME/VERSION/ and by\n"
    "`apt-get source NAME=VERSION` (zlib's, of Debian's MinGW build of it,\n"
    "libz-mingw-w64-dev, by the name zlib). With a library changed, the programs are\n"
    "built anew from the sources by `bash scripts/test-windows.sh` (or\n"
    "`cmake --preset windows` and `cmake --build --preset windows`), against\n"
    "the changed library's prefix.\n")
  install(FILES ${CMAKE_BINARY_DIR}/SOURCES.txt DESTINATION licences)
endif()

# The man pages as HTML pages to open in the browser.
find_program(LOKATOR_GROFF groff REQUIRED)
file(GLOB man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.[1-9])
set(man_html)
foreach(source ${man_pages})
  get_filename_component(page ${source} NAME)
  string(REGEX REPLACE "\\.[1-9]$" "" program ${page})
  if(page MATCHES "\\.1$" AND NOT program STREQUAL "lokator-msort" AND NOT TARGET ${program})
    continue()  # a page of a program the zip lacks
  endif()
  configure_file(${source} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  set(html ${CMAKE_BINARY_DIR}/man-html/${page}.html)
  add_custom_command(OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man-html
    COMMAND ${LOKATOR_GROFF} -Thtml -P-r -man -Kutf8 ${CMAKE_BINARY_DIR}/man/${page} > ${html}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Writing ${page} as HTML")
  list(APPEND man_html ${html})
endforeach()
add_custom_target(lokator_man_html ALL DEPENDS ${man_html})
install(FILES ${man_html} DESTINATION doc)

# README and credits; the README's example sheets as the checkout holds
# them, a workbook of two sheets (a club's local groups) and the bundled
# list.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/docs/windows.md DESTINATION doc)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)
file(GLOB examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.csv)
install(FILES ${examples} ${CMAKE_SOURCE_DIR}/data/LISTE.TXT DESTINATION examples)
install(FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/liste/mitglieder.xlsx DESTINATION examples RENAME ortsgruppen.xlsx)
