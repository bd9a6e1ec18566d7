# msgview_library(target name): what the three installed libraries share. The target is
# msgview_<name>, known to its users as MessageView::<name> both in this build and from the
# installed package. It is static or shared as BUILD_SHARED_LIBS says, carries the project's
# version, and its sources are included as "platform/...", "engine/...", "player/..." from the
# source tree or from the installed include/messageview.
include(GNUInstallDirs)

function(msgview_library target name)
    add_library(MessageView::${name} ALIAS ${target})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/messageview>)
    # The headers use C++20 (defaulted comparisons), so their users need it too.
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES
        EXPORT_NAME ${name}
        AUTOMOC OFF
        VERSION ${PROJECT_VERSION}
        # Until the first major version every minor version may change the binary interface.
        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
        # Inline functions are compiled into every user anyway; keeping them out of the
        # dynamic symbol table makes a shared library smaller and quicker to load.
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
