# foldrex-booklet, the print server's filter, with its two PPD files. The
# print server runs filters from its own folder (ServerBin/filter) and,
# running as root, only those owned by root and writable by no one else: the
# package installs them so.
set(SUITE_CUPS_FILTER_DIR lib/cups/filter CACHE STRING
    "Where the print server looks for filters, under the install prefix")
file(GLOB booklet_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/programs/foldrex-booklet/*.cpp)
add_executable(foldrex-booklet ${booklet_srcs})
suite_warnings(foldrex-booklet)
target_link_libraries(foldrex-booklet PRIVATE booklet)
# One PPD text for both queues; they differ in what the printer takes.
foreach(format PDF PCL)
  string(TOLOWER ${format} FOLDREX_FORMAT_NAME)
  set(FOLDREX_FORMAT ${format})
  if(format STREQUAL "PDF")
    set(FOLDREX_PRINTER_TYPE application/pdf)
    set(FOLDREX_PRINTER_WORDS "a printer that takes PDF")
  else()
    set(FOLDREX_PRINTER_TYPE application/vnd.hp-pcl)
    set(FOLDREX_PRINTER_WORDS "a PCL laser printer")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/programs/foldrex-booklet/foldrex-booklet.ppd.in
                 ${CMAKE_BINARY_DIR}/ppd/foldrex-booklet-${FOLDREX_FORMAT_NAME}.ppd @ONLY)
endforeach()
install(TARGETS foldrex-booklet RUNTIME DESTINATION ${SUITE_CUPS_FILTER_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_BINARY_DIR}/ppd/foldrex-booklet-pdf.ppd
              ${CMAKE_BINARY_DIR}/ppd/foldrex-booklet-pcl.ppd
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/ppd/foldrex)
# The filter runs only under the print server.
string(APPEND CPACK_DEBIAN_PACKAGE_SUGGESTS ", cups-daemon")
# Lines of at most 80 characters, as the package's control file wants them.
string(APPEND CPACK_PACKAGE_DESCRIPTION "
With the print server's foldrex-booklet filter and its PPD files, a print
queue makes every text sent to it into a booklet, for PDF and PCL printers.")

if(SUITE_TESTS)
  suite_tests(booklet booklet)
  add_test(NAME foldrex_booklet_links_no_curses
           COMMAND sh -c "! ldd \"$1\" | grep -q curses" sh $<TARGET_FILE:foldrex-booklet>)
  # The filter as the print server calls it, and a private print server
  # with both queues (skipped where no cupsd is installed).
  foreach(script filter_run print_server)
    add_test(NAME booklet_${script}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/booklet/${script}.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(booklet_${script} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
endif()
