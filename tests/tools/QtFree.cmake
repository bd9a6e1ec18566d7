# cmake -DCHECK=symbols -DFILES="a;b" -P QtFree.cmake: fails when any of the object files or
# archives FILES refers to a Qt symbol (a class's member, a q... or qt_... function), as
# nm --undefined-only demangles them.
# cmake -DCHECK=libraries -DFILES=program -P QtFree.cmake: fails when the program would load a
# Qt library, directly or through another library, as ldd resolves them.
if(CHECK STREQUAL "symbols")
    set(found "")
    foreach(file IN LISTS FILES)
        execute_process(COMMAND nm --undefined-only --demangle "${file}"
            OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "nm cannot read ${file}")
        endif()
        string(REGEX MATCHALL "[^\n]*(^|[^A-Za-z0-9_])(Q[A-Z][A-Za-z0-9_]*::|qt_[A-Za-z0-9_]+|q[A-Z][A-Za-z0-9_]*\\()[^\n]*"
            qt "${symbols}")
        foreach(line IN LISTS qt)
            string(STRIP "${line}" line)
            string(APPEND found "\n  ${file}: ${line}")
        endforeach()
    endforeach()
    if(found)
        message(FATAL_ERROR "Qt symbols are used:${found}")
    endif()
    message(STATUS "no Qt symbol in ${FILES}")
elseif(CHECK STREQUAL "libraries")
    execute_process(COMMAND ldd "${FILES}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ldd cannot read ${FILES}")
    endif()
    string(REGEX MATCHALL "[^\n]*libQt[^\n]*" qt "${libraries}")
    if(qt)
        string(REPLACE ";" "\n" qt "${qt}")
        message(FATAL_ERROR "${FILES} loads Qt:\n${qt}")
    endif()
    message(STATUS "${FILES} loads no Qt library")
else()
    message(FATAL_ERROR "CHECK must be symbols or libraries")
endif()
