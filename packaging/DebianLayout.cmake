# Run by CPack on the staged tree of the Debian package, after the install rules and before the
# package is made: Debian's layout for a game, which `cmake --install` under other prefixes keeps
# as it is (bin/, lib/mossbrew/, plain manual pages).
#  - the programs go to /usr/games, their modules to /usr/lib/games/mossbrew (the game looks there
#    beside lib/mossbrew: a module directly under /usr/lib would make CPack run ldconfig for
#    libraries nobody links);
#  - manual pages and the changelog are compressed as Debian's tools do (gzip -9n: no name or time
#    in the header, so a rebuild gives the same bytes);
#  - the bundled DejaVu fonts go: the package depends on fonts-dejavu-core and the game reads its
#    files.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "DebianLayout: no staged programs in ${usr}/bin")
endif()

file(MAKE_DIRECTORY "${usr}/games" "${usr}/lib/games")
file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${usr}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${usr}/bin")
file(RENAME "${usr}/lib/mossbrew" "${usr}/lib/games/mossbrew")

find_program(GZIP gzip REQUIRED)
file(GLOB pages "${usr}/share/man/man6/*.6")
foreach(file IN LISTS pages ITEMS "${usr}/share/doc/mossbrew/changelog")
  execute_process(COMMAND ${GZIP} -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "DebianLayout: gzip ${file} failed")
  endif()
endforeach()

file(GLOB fonts "${usr}/share/mossbrew/fonts/DejaVu*")
file(REMOVE ${fonts})
file(GLOB left "${usr}/share/mossbrew/fonts/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/share/mossbrew/fonts")
endif()
