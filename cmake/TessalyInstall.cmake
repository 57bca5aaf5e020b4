# Install rules: `cmake --install <build> --prefix P` lays Tessaly out under P
# as Linux desktop applications are laid out:
#   bin/tessaly                                   the program
#   lib/libRZIphotoReader.so.*, libRZShareSocial.so.*  the two public libraries
#   lib/tessaly/                                  every other shared library of
#       ours (platform layer, eye detector, sign-in windows): private to the
#       program and the two libraries, which find them through their run paths
#   include/tessaly/...                           the two libraries' public headers
#   lib/pkgconfig/RZIphotoReader.pc, RZShareSocial.pc
#   share/tessaly/resources/                      the sample library
#   share/tessaly/translations/                   the strings tables
#   share/applications/<id>.desktop               the menu entry
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.{svg,png}
#   share/metainfo/<id>.metainfo.xml              the software centre's description
# Components: Runtime (what the program needs) and Development (headers,
# pkg-config files and the libraries' link names).
include(GNUInstallDirs)

set(TESSALY_ID ${TESSALY_BUNDLE_IDENTIFIER})
set(TESSALY_INCLUDE_SUBDIR tessaly)

# ---- Shared libraries -------------------------------------------------------

# Every shared library the project builds for the program, found by walking the
# source tree, so that a library that becomes shared is installed with the rest.
function(tessaly_collect_shared_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench)(/|$)")
      tessaly_collect_shared_libraries(${sub} sub_found)
      list(APPEND found ${sub_found})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
tessaly_collect_shared_libraries(${CMAKE_SOURCE_DIR} TESSALY_SHARED_LIBRARIES)

# Only these two are for other programs to build against; the rest are the
# program's own, kept out of the shared library folder and without link names.
set(TESSALY_PUBLIC_LIBRARIES RZIphotoReader RZShareSocial)
set(TESSALY_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tessaly)

# The public libraries find the private ones in the folder below theirs, the
# private ones each other in their own folder, the program both through the
# path from its folder to the library folder.
file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
foreach(lib IN LISTS TESSALY_SHARED_LIBRARIES)
  get_target_property(soversion ${lib} SOVERSION)
  if(NOT soversion)
    # A library of ours without an interface promise of its own: it pairs with
    # the program of the same release only.
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION})
  endif()
  if(lib IN_LIST TESSALY_PUBLIC_LIBRARIES)
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/tessaly")
    install(TARGETS ${lib}
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
  else()
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${lib} LIBRARY DESTINATION ${TESSALY_PRIVATE_LIBDIR} COMPONENT Runtime NAMELINK_SKIP)
  endif()
endforeach()

# ---- The program ------------------------------------------------------------

if(TARGET tessaly)
  set_target_properties(tessaly PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib};$ORIGIN/${bin_to_lib}/tessaly")
  install(TARGETS tessaly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()

# The program looks for its resources at ../share/tessaly/resources from its
# own folder; other layouts would leave it without a library.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "Tessaly finds its resources only with the bin and share folders side by side "
                  "(CMAKE_INSTALL_BINDIR=bin, CMAKE_INSTALL_DATADIR=share)")
endif()
if(TARGET sample_library)
  # The folder holds what tessaly-mklib writes there. A build tree made when
  # the icons were still built in that folder keeps their build files in it:
  # they are no part of the library.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly/resources COMPONENT Runtime
    PATTERN CMakeFiles EXCLUDE
    PATTERN "*.cmake" EXCLUDE
    PATTERN "tessaly-rendericon*" EXCLUDE
    PATTERN hicolor EXCLUDE)
endif()
get_property(qm_files GLOBAL PROPERTY TESSALY_QM_FILES)
if(qm_files)
  install(FILES ${qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly/translations COMPONENT Runtime)
endif()

# ---- Desktop integration ----------------------------------------------------

# The menu entry names the installed program by its full path, which is known
# only when installing (`--prefix` may differ from the configured prefix).
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(program_path "${CMAKE_INSTALL_BINDIR}/tessaly")
else()
  set(program_path "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tessaly")
endif()
install(CODE "
  set(TESSALY_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/tessaly.desktop.in\")
  set(TESSALY_DESKTOP_OUTPUT \"${CMAKE_BINARY_DIR}/install-staging/${TESSALY_ID}.desktop\")
  set(TESSALY_PROGRAM \"${program_path}\")
  set(TESSALY_BUNDLE_IDENTIFIER \"${TESSALY_ID}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/TessalyDesktopEntry.cmake\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
    TYPE FILE FILES \"\${TESSALY_DESKTOP_OUTPUT}\")
" COMPONENT Runtime)

if(TESSALY_ICON_SVG)
  install(FILES ${TESSALY_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TESSALY_ID}.svg COMPONENT Runtime)
  foreach(side IN LISTS TESSALY_ICON_SIZES)
    install(FILES ${TESSALY_ICON_THEME_DIR}/${side}x${side}/apps/${TESSALY_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps COMPONENT Runtime)
  endforeach()
endif()

configure_file(${CMAKE_SOURCE_DIR}/resources/tessaly.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/install-staging/${TESSALY_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install-staging/${TESSALY_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)

# ---- Development: headers and pkg-config files ------------------------------

# Public headers keep their place under the source tree (they include each
# other as "iphotoreader/...", "sharesocial/...", "platform/..."), below
# include/tessaly.
function(tessaly_install_headers component)
  foreach(header IN LISTS ARGN)
    get_filename_component(subdir ${header} DIRECTORY)
    install(FILES ${CMAKE_SOURCE_DIR}/${header}
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${TESSALY_INCLUDE_SUBDIR}/${subdir} COMPONENT ${component})
  endforeach()
endfunction()

# The pkg-config files locate the install from where they lie, so that the
# same files serve any prefix and a DESTDIR staging tree alike.
file(RELATIVE_PATH pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
# ARGN: private libraries of ours (their file names) that the library's
# interface reaches into: a program that uses that part of the interface links
# them by their full path and finds them again at run time in the private folder.
function(tessaly_install_pkgconfig name description requires requires_private)
  set(PC_EXTRA_LIBS)
  foreach(lib IN LISTS ARGN)
    string(APPEND PC_EXTRA_LIBS " \${privatelibdir}/${lib}")
  endforeach()
  if(ARGN)
    string(APPEND PC_EXTRA_LIBS " -Wl,-rpath,\${privatelibdir}")
  endif()
  set(PC_NAME ${name})
  set(PC_DESCRIPTION ${description})
  set(PC_REQUIRES ${requires})
  set(PC_REQUIRES_PRIVATE ${requires_private})
  set(PC_TO_PREFIX ${pc_to_prefix})
  set(PC_INCLUDE_SUBDIR ${TESSALY_INCLUDE_SUBDIR})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/tessaly-library.pc.in
    ${CMAKE_BINARY_DIR}/install-staging/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install-staging/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endfunction()

if(TARGET RZIphotoReader)
  tessaly_install_headers(Development
    iphotoreader/CRZIphotoReader.h
    iphotoreader/RZIphotoReaderExport.h)
  tessaly_install_pkgconfig(RZIphotoReader "Reads a photo library's album database"
    "" "libxml-2.0 libplist-2.0")
endif()

if(TARGET RZShareSocial)
  # The facade, its settings and the Twitter client, with the few request
  # types of the platform layer that the client's interface speaks in.
  file(GLOB twitter_headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/sharesocial/twitter/CL*.h)
  tessaly_install_headers(Development
    sharesocial/RZShareSocial.h
    sharesocial/RZShareSocialSettings.h
    ${twitter_headers}
    platform/net/HttpFetcher.h
    platform/net/HttpRequest.h
    platform/net/NetworkError.h)
  # A program that uses those request types calls into the platform layer
  # itself when the layer is a library of its own.
  set(platform_lib)
  if(TARGET tessaly_platform)
    get_target_property(platform_type tessaly_platform TYPE)
    if(platform_type STREQUAL "SHARED_LIBRARY")
      get_target_property(platform_name tessaly_platform OUTPUT_NAME)
      if(NOT platform_name)
        set(platform_name tessaly_platform)
      endif()
      get_target_property(platform_soversion tessaly_platform SOVERSION)
      set(platform_lib lib${platform_name}.so.${platform_soversion})
    endif()
  endif()
  tessaly_install_pkgconfig(RZShareSocial "Signs in to Facebook, Twitter and Flickr and uploads an image"
    "Qt6Core Qt6Gui Qt6Network" "Qt6Widgets" ${platform_lib})
endif()
