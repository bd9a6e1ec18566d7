# cmake --install puts the three libraries, their headers, a CMake package (find_package
# (MessageView) gives MessageView::player, MessageView::engine and MessageView::platform) and a
# pkg-config file for the player under any prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(msg_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/messageview)
set(msg_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/MessageView)

install(TARGETS msgview_platform msgview_engine msgview_player
    EXPORT MessageViewTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Every header of the three folders: the engine's headers include the platform's, and a header
# added to a folder is installed without anyone having to list it here.
foreach(folder platform engine player)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
        DESTINATION ${msg_include_dir}/${folder}
        FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT MessageViewTargets
    NAMESPACE MessageView::
    DESTINATION ${msg_package_dir})
if(BUILD_SHARED_LIBS)
    set(MSG_STATIC_LIBRARIES OFF)
else()
    set(MSG_STATIC_LIBRARIES ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MessageViewConfig.cmake.in
    ${PROJECT_BINARY_DIR}/MessageViewConfig.cmake
    INSTALL_DESTINATION ${msg_package_dir})
# While the major version is 0, a minor version may break what the one before it offered.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MessageViewConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/MessageViewConfig.cmake
    ${PROJECT_BINARY_DIR}/MessageViewConfigVersion.cmake
    DESTINATION ${msg_package_dir})

# pkg-config knows only the player, the interface a game links. A shared player brings the
# engine and the platform along itself; a static one needs them, Qt, ICU and the text
# renderer's libraries on the link line.
if(BUILD_SHARED_LIBS)
    set(MSG_PC_LIBS "-lmsgview_player")
    set(MSG_PC_LIBS_PRIVATE "-lmsgview_engine -lmsgview_platform")
    set(MSG_PC_REQUIRES "")
    set(MSG_PC_REQUIRES_PRIVATE "Qt6Widgets Qt6Gui Qt6Core icu-uc freetype2 harfbuzz fontconfig")
else()
    set(MSG_PC_LIBS "-lmsgview_player -lmsgview_engine -lmsgview_platform")
    set(MSG_PC_LIBS_PRIVATE "")
    set(MSG_PC_REQUIRES "Qt6Widgets Qt6Gui Qt6Core icu-uc freetype2 harfbuzz fontconfig")
    set(MSG_PC_REQUIRES_PRIVATE "")
endif()
file(RELATIVE_PATH MSG_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" MSG_PC_TO_PREFIX "${MSG_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/messageview.pc.in
    ${PROJECT_BINARY_DIR}/messageview.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/messageview.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
